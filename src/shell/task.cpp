#include "shell/task.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <system_error>
#include <vector>

namespace qm {

namespace {

std::atomic<bool> g_failThreadCreation{false};

// Threads of earlier starts that had not ended when their task was started
// again. They end on their own (a stopped worker leaves its loop); we only
// collect them.
std::mutex g_retiredMutex;
std::vector<std::thread> g_retired;

void Retire(std::thread t) {
  std::lock_guard lock(g_retiredMutex);
  g_retired.push_back(std::move(t));
}

}  // namespace

WorkerTask::~WorkerTask() {
  if (ThreadHandle.joinable()) {
    if (ThreadHandle.get_id() == std::this_thread::get_id()) {
      ThreadHandle.detach();
    } else {
      ThreadHandle.join();
    }
  }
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
  task.Running = false;
  task.StopRequested = false;
  if (task.StopEvent) task.StopEvent->Reset();
  if (task.ThreadHandle.joinable()) {
    if (task.ThreadEnded && task.ThreadEnded->load()) {
      task.ThreadHandle.join();
    } else {
      Retire(std::move(task.ThreadHandle));
    }
  }
  if (g_failThreadCreation) return false;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  TaskRoutine routine = task.Routine;
  void* context = task.Context;
  try {
    task.ThreadHandle = std::thread([routine, context, ended] {
      routine(context);
      ended->store(true);
    });
  } catch (const std::system_error&) {
    return false;
  }
  task.ThreadEnded = std::move(ended);
  // The kernel id is only known to the thread itself; the pthread id serves
  // as a stable identifier for traces.
  task.ThreadId = static_cast<std::uint32_t>(std::hash<std::thread::id>{}(task.ThreadHandle.get_id()));
  return true;
}

void RequestStop(WorkerTask& task) {
  task.StopRequested = true;
  if (task.StopEvent) task.StopEvent->Signal();
}

void JoinTask(WorkerTask& task) {
  if (!task.ThreadHandle.joinable()) return;
  if (task.ThreadHandle.get_id() == std::this_thread::get_id()) return;
  task.ThreadHandle.join();
}

void JoinRetiredThreads() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(g_retiredMutex);
    threads.swap(g_retired);
  }
  for (auto& t : threads) {
    if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
  }
}

void SetThreadCreationFailsForTesting(bool fails) { g_failThreadCreation = fails; }

}  // namespace qm
