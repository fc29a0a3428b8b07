// What every command that talks to readers shares: the engine with the
// command line's front end, the message log, the chosen adapter and the
// discovery, each reporting its failure as an exit status.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_front_end.h"
#include "cli/console.h"
#include "engine/engine.h"

namespace qm::cli {

class Session {
 public:
  Session(Console& console, const ExchangeTiming& timing, const Terminal& terminal);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Console& console;
  const Terminal terminal;
  CliFrontEnd ui;
  Engine engine;

  // Appends the datagrams to path from now on; false (with a message) when
  // the file cannot be opened.
  bool StartLog(const std::string& path);
  // Lists the adapters as the window does; nullopt (with a message) when
  // the system cannot tell.
  std::optional<std::vector<AdapterInfo>> FindAdapters();
  // Selects the adapter of this interface name or IPv4 address: 0, or the
  // exit status after a message.
  int UseAdapter(const std::string& nameOrAddress);
  // The selected adapter's address.
  std::string AdapterAddress();
  // The engine's discovery: 0, or the exit status after a message.
  int Discover();
  // The readers of the last discovery, in the table's order.
  std::vector<DeviceEntry> Readers();
  bool Interrupted() const { return interrupted_.load(); }
  // Says what an interruption left behind, in place of the plain "interrupted".
  void ReportInterrupted(const std::string& text);
  bool InterruptReported() const { return interruptReported_; }

 private:
  void WatchInterrupt(std::stop_token stop);

  std::atomic<bool> interrupted_{false};
  bool interruptReported_ = false;
  std::jthread watcher_;
};

}  // namespace qm::cli
