// What every command that talks to readers shares: the reader service with a
// progress that prints activity lines, the stop source an interruption
// trips, the chosen adapter and the last search, each failure reported as an
// exit status.
#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "cli/console.h"
#include "engine/reader_service.h"

namespace qm::cli {

class Session {
 public:
  Session(Console& console, const ExchangeTiming& timing, const Terminal& terminal);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Console& console;
  const Terminal terminal;

  // Appends the datagrams to path from now on; false (with a message) when
  // the file cannot be opened.
  bool StartLog(const std::string& path);
  // Lists the adapters as the window does; nullopt (with a message, or
  // interrupted) when there is none to list.
  std::optional<std::vector<AdapterInfo>> FindAdapters();
  // Chooses the adapter of this interface name or IPv4 address: 0, or the
  // exit status after a message.
  int UseAdapter(const std::string& nameOrAddress);
  // The chosen adapter's address, as the window's list keeps it.
  const std::string& AdapterAddress() const { return adapterAddress_; }
  // Searches on the chosen adapter: 0, or the exit status after a message.
  int Discover();
  // The readers of the last search, in the order they answered.
  std::vector<DeviceEntry> Readers() const { return service_.Readers(); }
  // What the last search left unanswered (Discovery::incomplete).
  const std::string& Incomplete() const { return incomplete_; }
  // Posts the window's line for the change, then sends the requests and
  // checks them with one search. An error is printed here.
  ChangeResult ChangeReaders(std::span<const ChangeRequest> requests);

  // Also looks at the interrupt itself: a question on the terminal ends the
  // moment the signal arrives, before the watcher's next look.
  bool Interrupted();
  // Says what an interruption left behind, in place of the plain "interrupted".
  void ReportInterrupted(const std::string& text);
  bool InterruptReported() const { return interruptReported_; }

 private:
  // Activity lines become progress lines; the reader list is the commands' own.
  class ConsoleProgress final : public Progress {
   public:
    explicit ConsoleProgress(Console& console) : console_(console) {}
    void ActivityLine(std::string line) override { console_.Progress(line); }
    void ReadersCleared() override {}
    void ReaderFound(int, const DeviceEntry&) override {}
    void ReaderUpdated(int, const DeviceEntry&, ReaderChange) override {}

   private:
    Console& console_;
  };

  // The service's error as the window's box showed it: kExitNetwork.
  int Failed(const ServiceError& error);
  void WatchInterrupt(std::stop_token stop);

  ConsoleProgress progress_;
  ReaderService service_;
  std::stop_source stop_;
  std::string adapterAddress_;
  std::string incomplete_;
  bool interruptReported_ = false;
  std::jthread watcher_;
};

}  // namespace qm::cli
