#include "engine/app_context.h"

#include <cstdarg>

#include "base/trace.h"

namespace qm {

AppContext::AppContext(FrontEnd& ui, AdapterQuery adapters)
    : Ui(ui), QueryAdapters(std::move(adapters)) {}

AppContext::~AppContext() { Shutdown(); }

bool AppContext::AcquireOperation() {
  std::unique_lock lock(operationMutex_);
  auto closing = [this] { return shutDown_ || IsClosing(); };
  // Every release wakes the waiters, and so does Shutdown.
  operationFree_.wait(lock, [&] { return closing() || !operationBusy_; });
  if (closing()) return false;
  operationBusy_ = true;
  return true;
}

void AppContext::ReleaseOperation() {
  {
    std::lock_guard lock(operationMutex_);
    operationBusy_ = false;
  }
  operationFree_.notify_all();
}

void AppContext::Shutdown() {
  Closing.Signal();
  {
    std::lock_guard lock(operationMutex_);
    shutDown_ = true;
  }
  operationFree_.notify_all();
  // Each operation thread is joined here and nowhere else; a receive worker
  // is joined by the exchange that started it, which the close cuts short.
  JoinTask(FindAdaptersTask);
  JoinTask(FindDevicesTask);
  JoinTask(SetConfigurationTask);
}

void PostActivity(AppContext& ctx, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = FormatActivityLine(format, args);
  va_end(args);
  ctx.Ui.ActivityLine(std::move(line));
}

void PostActivityText(AppContext& ctx, std::string_view text) {
  ctx.Ui.ActivityLine(ActivityLineText(text));
}

void StartOperation(AppContext& ctx, WorkerTask& task) {
  // A second click while this task's thread still runs or waits its turn
  // starts nothing: the first run is enough.
  if (task.ThreadRunning() && !task.Finished) return;
  ctx.Ui.OperationControlsEnabled(false);
  // Without a thread nothing would ever enable the controls again.
  if (!StartTask(task)) ctx.Ui.OperationControlsEnabled(true);
}

bool BeginOperation(AppContext& ctx, WorkerTask& task) {
  if (!ctx.AcquireOperation()) return false;
  task.Running = true;
  ctx.OperationInProgress = true;
  // Also disables the controls again: an operation that waited for another
  // one finds them enabled by that one's end.
  ctx.Ui.Busy();
  return true;
}

void FinishOperation(AppContext& ctx, WorkerTask& task, Operation operation, FocusMode focus) {
  task.Running = false;
  ctx.OperationInProgress = false;
  // From here the thread only returns (Idle never waits for the front end):
  // a click on the button that Idle enables may start the task again at once.
  task.Finished = true;
  ctx.Ui.Idle(operation, focus);
  // After Idle, so that an operation waiting its turn is busy after it.
  ctx.ReleaseOperation();
}

}  // namespace qm
