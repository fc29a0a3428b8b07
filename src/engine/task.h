// Background tasks: each user operation runs on a thread of its own,
// described by a WorkerTask record. The task owns its thread; only the
// task's owner (the window's thread) starts and joins it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "base/event.h"

namespace qm {

using TaskRoutine = std::uint32_t (*)(void* context);

struct WorkerTask {
  std::string Name;
  std::uint32_t ThreadId = 0;        // identifier of the thread started last, for traces
  std::shared_ptr<Event> StopEvent;  // auto-reset, named "<Name>-StopEvent"; null when none
  std::atomic<bool> Running{false};
  std::atomic<bool> StopRequested{false};
  TaskRoutine Routine = nullptr;
  void* Context = nullptr;
  // The thread of the last start; joined once, by its owner, at the next
  // start or when the record goes.
  std::jthread Thread;
  // Set by the thread itself as its last step.
  std::shared_ptr<std::atomic<bool>> ThreadEnded;
  // Set when the routine has done its last visible step: the thread is only
  // returning and may be joined without a wait worth the name.
  std::atomic<bool> Finished{false};

  WorkerTask() = default;
  WorkerTask(const WorkerTask&) = delete;
  WorkerTask& operator=(const WorkerTask&) = delete;
  ~WorkerTask();

  // A thread was started and has not yet returned from its routine.
  bool ThreadRunning() const { return ThreadEnded && !ThreadEnded->load(); }
};

// Names the task and its routine; creates the stop event on the first call
// only (later calls reset it and keep its name). Always returns 0.
int InitTask(WorkerTask& task, const std::string& name, TaskRoutine routine, void* context);

// Starts a new thread running the routine. Returns false when the task has no
// routine, when the thread of an earlier start is still running and not yet
// Finished (a task runs one thread at a time), or when no thread can be
// created.
bool StartTask(WorkerTask& task);

// Asks the running thread to stop; does not wait.
void RequestStop(WorkerTask& task);

// Waits until the thread of the last start has ended. Does nothing when
// called from that thread itself or when no thread was started.
void JoinTask(WorkerTask& task);

// Test seam: makes thread creation fail, here and for receive workers.
void SetThreadCreationFailsForTesting(bool fails);
bool ThreadCreationFailsForTesting();

}  // namespace qm
