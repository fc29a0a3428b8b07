// The state the front end shares with its background operations: the adapter
// and reader lists, the selections, the three operation tasks, the receive
// task's record, the reader socket and the events of an exchange. One
// instance lives as long as the window (or one run of the command line).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/message_log.h"
#include "base/adapters.h"
#include "base/event.h"
#include "protocol/device_table.h"
#include "engine/front_end.h"
#include "engine/task.h"

namespace qm {

// Waits of the exchanges, in milliseconds. Tests may shorten them.
struct ExchangeTiming {
  int firmwareQuerySends = 10;
  int firmwareWaitMs = 500;
  // Upper bounds: each wait ends as soon as every listed reader has answered.
  int extendedVersionWaitMs = 1000;
  int configurationWaitMs = 1000;
  int setReplyWaitMs = 2000;
  // Within those bounds the extended-version and configuration queries go
  // again, this often, to the readers that have not answered yet: eight
  // tries in a second find a reader that loses one reply in ten.
  int repeatMs = 125;
  // The firmware phase ends as soon as this many readers are listed; 0 lets
  // it run all its sends, since nobody knows how many readers there are.
  int expectedReaders = 0;
};

class AppContext {
 public:
  explicit AppContext(FrontEnd& ui, AdapterQuery adapters = QuerySystemAdapters);
  virtual ~AppContext();  // Shutdown()
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  FrontEnd& Ui;
  AdapterQuery QueryAdapters;
  MessageLog Log;

  std::mutex AdapterMutex;  // guards AdapterList
  std::vector<std::string> AdapterList;
  std::atomic<int> SelectedAdapterIndex{-1};

  DeviceTable DeviceList;
  std::atomic<int> SelectedDeviceIndex{-1};

  WorkerTask FindAdaptersTask;
  WorkerTask FindDevicesTask;
  WorkerTask SetConfigurationTask;
  // The receive worker's record: its name, stop event and running flag. The
  // worker's thread itself belongs to the exchange that started it.
  WorkerTask ReceiveTask;

  std::atomic<bool> OperationInProgress{false};

  std::atomic<int> ReaderSocket{-1};
  // Set requests sent so far: an interrupted front end can tell whether one went out.
  std::atomic<int> SetRequestsSent{0};
  std::shared_ptr<Event> ReplyEvent;
  ExchangeTiming Timing;

  // Signalled (manual reset) when the front end closes: waits end early and
  // operations that have not begun do not begin.
  Event Closing{true};
  bool IsClosing() { return Closing.Wait(0) == WaitResult::Signaled; }

  // One operation at a time: an operation that starts while another runs
  // waits for it. Returns false when the front end closed meanwhile.
  bool AcquireOperation();
  void ReleaseOperation();

  // Cuts every wait short, lets the running operation end (its exchange
  // stops and joins its own worker) and joins the three operation threads,
  // each once. Call from the thread that starts the operations; safe to call
  // more than once.
  void Shutdown();

 private:
  std::mutex operationMutex_;
  std::condition_variable operationFree_;
  bool operationBusy_ = false;
  bool shutDown_ = false;
};

// One line for the front end's activity list: formatted into a 1,024-byte
// buffer (at most 1,023 bytes kept, never a split UTF-8 sequence), ill-formed
// UTF-8 replaced.
void PostActivity(AppContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same for an already formatted line.
void PostActivityText(AppContext& ctx, std::string_view text);

// Disables the operation controls and starts the task's thread; enables them
// again when no thread can be created. Does nothing while the task's earlier
// thread still runs or waits its turn. Runs on the front end's thread.
void StartOperation(AppContext& ctx, WorkerTask& task);
// First steps of an operation routine. False when the front end is closing
// (the routine then returns at once without FinishOperation).
bool BeginOperation(AppContext& ctx, WorkerTask& task);
// Last steps of an operation routine.
void FinishOperation(AppContext& ctx, WorkerTask& task, Operation operation,
                     FocusMode focus = FocusMode::DefaultButton);

}  // namespace qm
