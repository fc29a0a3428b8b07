// What every command that talks to readers shares: one reader service per
// chosen adapter (each owns its table and binds the tool's port on its own
// address), progress printed from all of them, the stop source an
// interruption trips, and the last search; each failure reported as an exit
// status.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "cli/console.h"
#include "cli/format.h"
#include "engine/reader_service.h"

namespace qm::cli {

// What a search waits for before it ends its firmware phase early.
// The search by unicast of --range, --rate and --no-broadcast.
struct RangeSearch {
  std::vector<AddressSpan> spans;
  int perSecond = 5000;
  bool broadcast = true;
};

struct Expectation {
  int readers = 0;                // --expect N: this many readers, on all adapters together
  std::vector<std::string> macs;  // --mac: these readers (table form)
};

// One change and the adapter it goes out on.
struct AdapterRequest {
  std::size_t adapter = 0;
  ChangeRequest request;
};

// The two lines on the firewall and UDP port 30719, each as "quillmere-cli:
// hint: ..." on standard error, with or without a terminal: for when a
// search heard from no reader, or from fewer than expected.
void PrintFirewallHint(Console& console);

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
  // Chooses the adapters of these interface names or IPv4 addresses; none,
  // or "all", chooses every adapter with an IPv4 address. 0, or the exit
  // status after a message.
  int UseAdapters(const std::vector<std::string>& wanted);
  // The same, the searches also asking the ranges by unicast; a range that
  // none of the chosen adapters reaches is refused (usage status) before
  // anything is sent.
  int UseAdapters(const std::vector<std::string>& wanted, const RangeSearch& ranges);
  const std::vector<ChosenAdapter>& Adapters() const { return adapters_; }
  // Searches every chosen adapter at the same time: 0, or the exit status
  // after a message. The search ends early once expected is met.
  int Discover(const Expectation& expected = {});
  // The readers of the last search: adapter by adapter, each in the order
  // they answered.
  const std::vector<FoundReader>& Readers() const { return readers_; }
  // The readers of the last search with what they need to be printed, for
  // a writer that outlives the session. They stay the session's too.
  struct KeptReaders {
    std::vector<FoundReader> readers;
    std::vector<ChosenAdapter> adapters;
    std::shared_ptr<const std::vector<std::vector<DeviceEntry>>> records;
  };
  KeptReaders KeepReaders();
  // The last search ended because an adapter went down or lost its address.
  bool AdapterLost() const { return adapterLost_; }
  // What the last search left unanswered ("" when nothing), over all adapters.
  const std::string& Incomplete() const { return incomplete_; }
  // Sends the requests, each on its adapter, and checks them: one result
  // with one outcome per request, in their order. An error is printed here.
  ChangeResult ChangeReaders(std::span<const AdapterRequest> requests);

  // Also looks at the interrupt itself: a question on the terminal ends the
  // moment the signal arrives, before the watcher's next look.
  bool Interrupted();
  // Says what an interruption left behind, in place of the plain "interrupted".
  void ReportInterrupted(const std::string& text);
  bool InterruptReported() const { return interruptReported_; }

 private:
  // Activity lines become progress lines (named by adapter when there are
  // several); found readers count towards the expectation.
  class ConsoleProgress final : public Progress {
   public:
    ConsoleProgress(Session& session, std::string prefix)
        : session_(session), prefix_(std::move(prefix)) {}
    void ActivityLine(std::string line) override;
    void ReadersCleared() override {}
    void ReaderFound(int, const DeviceEntry& entry) override;
    void ReaderUpdated(int, const DeviceEntry&, ReaderChange) override {}

   private:
    Session& session_;
    std::string prefix_;
  };
  struct Service {
    Service(Session& session, std::string prefix)
        : progress(session, std::move(prefix)), service(progress) {}
    ConsoleProgress progress;
    ReaderService service;
  };

  // The service's error as the window's box showed it: kExitNetwork.
  int Failed(const ServiceError& error, const std::string& adapter);
  void WatchInterrupt(std::stop_token stop);
  void Found(const std::string& mac);
  bool ExpectationMet();

  ExchangeTiming timing_;
  ConsoleProgress progress_;
  ReaderService lister_;  // lists the adapters
  std::string logPath_;
  std::vector<ChosenAdapter> adapters_;
  std::vector<std::unique_ptr<Service>> services_;  // one per chosen adapter
  // Per adapter, as each search left them; shared with KeepReaders' writers.
  std::shared_ptr<std::vector<std::vector<DeviceEntry>>> found_ =
      std::make_shared<std::vector<std::vector<DeviceEntry>>>();
  std::vector<FoundReader> readers_;              // views of found_, adapter by adapter
  std::string incomplete_;
  bool adapterLost_ = false;
  std::stop_source stop_;
  bool interruptReported_ = false;

  std::mutex expectMutex_;
  Expectation expected_;
  int foundCount_ = 0;
  std::vector<std::string> macsMissing_;

  std::jthread watcher_;
};

}  // namespace qm::cli
