// The state the main window shares with its background operations: the
// adapter and reader lists, the selections, the four tasks, the reader socket
// and the events of an exchange. One instance lives as long as the window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "logging/message_log.h"
#include "platform/adapters.h"
#include "platform/event.h"
#include "platform/window_port.h"
#include "protocol/device_table.h"
#include "shell/task.h"

namespace qm {

// Waits of the exchanges, in milliseconds. Tests may shorten them.
struct ExchangeTiming {
  int firmwareQuerySends = 10;
  int firmwareWaitMs = 500;
  int extendedVersionWaitMs = 1000;
  int configurationWaitMs = 1000;
  int setReplyWaitMs = 2000;
};

class AppContext {
 public:
  explicit AppContext(WindowPort& port, AdapterQuery adapters = QuerySystemAdapters);
  ~AppContext();  // Shutdown()
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  WindowPort& Port;
  AdapterQuery QueryAdapters;
  MessageLog Log;
  int widestLineWidth = 0;  // only touched on the window's thread

  std::mutex AdapterMutex;  // guards AdapterList
  std::vector<std::string> AdapterList;
  std::atomic<int> SelectedAdapterIndex{-1};

  DeviceTable DeviceList;
  std::atomic<int> SelectedDeviceIndex{-1};

  WorkerTask FindAdaptersTask;
  WorkerTask FindDevicesTask;
  WorkerTask SetConfigurationTask;
  WorkerTask ReceiveTask;

  std::atomic<bool> OperationInProgress{false};

  std::atomic<int> ReaderSocket{-1};
  std::shared_ptr<Event> ReplyEvent;
  ExchangeTiming Timing;

  // Signalled (manual reset) when the window closes: waits end early and
  // operations that have not begun do not begin.
  Event Closing{true};

  // One operation at a time: an operation that starts while another runs
  // waits for it. Returns false when the window closed meanwhile.
  bool AcquireOperation();
  void ReleaseOperation();

  // Stops the receive worker, cuts every wait short and joins every thread.
  // Safe to call more than once.
  void Shutdown();

 private:
  std::mutex operationMutex_;
  std::condition_variable operationFree_;
  bool operationBusy_ = false;
  bool shutDown_ = false;
};

// The three operations, their frame and the controls they disable.
inline constexpr int OperationControls[4] = {1000, 1001, 1002, 1003};

// Disables the operation controls and starts the task's thread; enables them
// again when no thread can be created. Runs on the window's thread.
void StartOperation(AppContext& ctx, WorkerTask& task);
// First steps of an operation routine. False when the window is closing (the
// routine then returns at once without FinishOperation).
bool BeginOperation(AppContext& ctx, WorkerTask& task);
// Last steps of an operation routine. plainFocus moves the focus without
// making the control the default button.
void FinishOperation(AppContext& ctx, WorkerTask& task, int focusControl, bool plainFocus = false);

// Thread routines of the three operation tasks; context is the AppContext.
std::uint32_t FindNetworkAdaptersRoutine(void* context);
std::uint32_t FindReaderDevicesRoutine(void* context);
std::uint32_t SetNetworkConfigurationRoutine(void* context);

}  // namespace qm
