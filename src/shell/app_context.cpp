#include "shell/app_context.h"

#include "shell/resource_ids.h"

namespace qm {

namespace {

void EnableOperationControls(WindowPort& port, bool enabled) {
  for (int id : OperationControls) port.Enable(id, enabled);
}

}  // namespace

AppContext::AppContext(WindowPort& port, AdapterQuery adapters)
    : Port(port), QueryAdapters(std::move(adapters)) {
  OperationInProgress = false;
  widestLineWidth = 0;
  SelectedAdapterIndex = -1;
  SelectedDeviceIndex = -1;
  {
    std::lock_guard lock(AdapterMutex);
    AdapterList.clear();
  }
  DeviceList.Clear();
  InitTask(FindAdaptersTask, "FindNetworkAdapters", FindNetworkAdaptersRoutine, this);
  InitTask(FindDevicesTask, "FindReaderDevices", FindReaderDevicesRoutine, this);
  InitTask(SetConfigurationTask, "SetNetworkConfiguration", SetNetworkConfigurationRoutine, this);
}

AppContext::~AppContext() { Shutdown(); }

bool AppContext::AcquireOperation() {
  std::unique_lock lock(operationMutex_);
  auto closing = [this] { return shutDown_ || Closing.Wait(0) == WaitResult::Signaled; };
  // Every release wakes the waiters, so a close signalled while they wait is
  // seen at the latest when the running operation ends.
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
  RequestStop(ReceiveTask);
  JoinTask(FindAdaptersTask);
  JoinTask(FindDevicesTask);
  JoinTask(SetConfigurationTask);
  JoinTask(ReceiveTask);
  JoinRetiredThreads();
}

void StartOperation(AppContext& ctx, WorkerTask& task) {
  EnableOperationControls(ctx.Port, false);
  // Without a thread nothing would ever enable the controls again.
  if (!StartTask(task)) EnableOperationControls(ctx.Port, true);
}

bool BeginOperation(AppContext& ctx, WorkerTask& task) {
  if (!ctx.AcquireOperation()) return false;
  // An operation that waited for another one finds the controls enabled by
  // that one's end; they stay disabled while this one runs.
  EnableOperationControls(ctx.Port, false);
  task.Running = true;
  ctx.OperationInProgress = true;
  ctx.Port.BeginWaitCursor();
  return true;
}

void FinishOperation(AppContext& ctx, WorkerTask& task, int focusControl, bool plainFocus) {
  task.Running = false;
  EnableOperationControls(ctx.Port, true);
  ctx.OperationInProgress = false;
  ctx.Port.EndWaitCursor();
  if (plainFocus) {
    ctx.Port.SetFocus(focusControl);
  } else {
    ctx.Port.NextDialogControl(focusControl);
  }
  ctx.ReleaseOperation();
}

}  // namespace qm
