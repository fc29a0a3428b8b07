/*
 * Runs a routine on a thread of its own and tracks it through the WorkerTask record; StartTask
 * refuses a record that InitTask has not given a routine. Stopping is cooperative: RequestStop
 * only raises a flag and an event, and JoinTask then waits for the routine to return.
 */
#include "engine/task.h"

#include <functional>
#include <system_error>

namespace qm {

namespace {

std::atomic<bool> g_failThreadCreation{false};

}  // namespace

WorkerTask::~WorkerTask() {
  // A record that goes away on its own thread cannot wait for itself.
  if (Thread.joinable() && Thread.get_id() == std::this_thread::get_id()) Thread.detach();
}

int InitTask(WorkerTask& task, const std::string& name, TaskRoutine routine, void* context) {
  task.Name = name;
  task.ThreadId = 0;
  if (!task.StopEvent) {
    task.StopEvent = Event::Named(name + "-StopEvent");
  }
  if (task.StopEvent) task.StopEvent->Reset();
  task.Running = false;
  task.StopRequested = false;
  task.Routine = routine;
  task.Context = context;
  return 0;
}

bool StartTask(WorkerTask& task) {
  if (task.Routine == nullptr) return false;
  if (task.ThreadRunning() && !task.Finished) return false;
  // The earlier thread has returned, or is returning: this join is short.
  JoinTask(task);
  task.Finished = false;
  task.Running = false;
  task.StopRequested = false;
  if (task.StopEvent) task.StopEvent->Reset();
  if (g_failThreadCreation) return false;
  // The thread works on copies and shares ownership of this flag, so its last store stays valid
  // even when the record was destroyed, and the thread detached, from within the routine.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  TaskRoutine routine = task.Routine;
  void* context = task.Context;
  try {
    task.Thread = std::jthread([routine, context, ended] {
      routine(context);
      ended->store(true);
    });
  } catch (const std::system_error&) {
    return false;
  }
  task.ThreadEnded = std::move(ended);
  task.ThreadId = static_cast<std::uint32_t>(std::hash<std::thread::id>{}(task.Thread.get_id()));
  return true;
}

void RequestStop(WorkerTask& task) {
  // The flag goes first, so a waiter woken by the event already finds it set; it stays set until
  // the next InitTask or StartTask.
  task.StopRequested = true;
  if (task.StopEvent) task.StopEvent->Signal();
}

void JoinTask(WorkerTask& task) {
  if (!task.Thread.joinable()) return;
  if (task.Thread.get_id() == std::this_thread::get_id()) return;
  task.Thread.join();
}

void SetThreadCreationFailsForTesting(bool fails) { g_failThreadCreation = fails; }
bool ThreadCreationFailsForTesting() { return g_failThreadCreation; }

}  // namespace qm
