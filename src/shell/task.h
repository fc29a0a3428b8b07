// Background tasks: each user operation and the receive worker runs on a
// thread of its own, described by a WorkerTask record.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/event.h"

namespace qm {

using TaskRoutine = std::uint32_t (*)(void* context);

struct WorkerTask {
  std::string Name;
  std::uint32_t ThreadId = 0;  // kernel thread id of the thread started last
  std::thread ThreadHandle;    // thread started last; joinable until joined or retired
  std::shared_ptr<Event> StopEvent;  // auto-reset, named "<Name>-StopEvent"; null when none
  std::atomic<bool> Running{false};
  std::atomic<bool> StopRequested{false};
  TaskRoutine Routine = nullptr;
  void* Context = nullptr;
  // Set by the thread itself as its last step, so a finished thread can be
  // joined without blocking.
  std::shared_ptr<std::atomic<bool>> ThreadEnded;

  WorkerTask() = default;
  WorkerTask(const WorkerTask&) = delete;
  WorkerTask& operator=(const WorkerTask&) = delete;
  ~WorkerTask();
};

// Names the task and its routine; creates the stop event on the first call
// only (later calls reset it and keep its name). Always returns 0.
int InitTask(WorkerTask& task, const std::string& name, TaskRoutine routine, void* context);

// Starts a new thread running the routine. Returns false when the task has no
// routine or the thread cannot be created. A still-running thread of an
// earlier start is kept and joined later (JoinAllTasks).
bool StartTask(WorkerTask& task);

// Asks the running thread to stop; does not wait.
void RequestStop(WorkerTask& task);

// Waits until the thread of the last start has ended. Does nothing when
// called from that thread itself or when no thread was started.
void JoinTask(WorkerTask& task);

// Joins every thread that any task ever started and that is still joinable.
void JoinRetiredThreads();

// Test seam: makes thread creation in StartTask fail.
void SetThreadCreationFailsForTesting(bool fails);

}  // namespace qm
