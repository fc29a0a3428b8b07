#include "cli/session.h"

#include <poll.h>

#include <cerrno>
#include <cstring>

#include "engine/adapter_search.h"
#include "cli/format.h"
#include "engine/discovery.h"

namespace qm::cli {

Session::Session(Console& c, const ExchangeTiming& timing, const Terminal& t)
    : console(c), terminal(t), ui(c), engine(ui) {
  engine.Timing = timing;
  if (terminal.interruptFd >= 0) {
    watcher_ = std::jthread([this](std::stop_token stop) { WatchInterrupt(stop); });
  }
}

Session::~Session() {
  // The watcher goes first: it must not signal an engine being torn down.
  if (watcher_.joinable()) {
    watcher_.request_stop();
    watcher_.join();
  }
}

void Session::WatchInterrupt(std::stop_token stop) {
  // A short poll keeps the stop request in view without a second descriptor.
  while (!stop.stop_requested()) {
    pollfd fd{terminal.interruptFd, POLLIN, 0};
    if (::poll(&fd, 1, 50) > 0 && (fd.revents & POLLIN) != 0) {
      interrupted_ = true;
      // Cuts every wait short, as closing the window does.
      engine.Closing.Signal();
      return;
    }
  }
}

void Session::ReportInterrupted(const std::string& text) {
  console.Error(text);
  interruptReported_ = true;
}

bool Session::StartLog(const std::string& path) {
  errno = 0;
  engine.Log.StartLogging(path);
  if (engine.Log.enabled()) return true;
  const int error = errno;
  console.Error("cannot open the message log '" + Shown(path, 4096) + "'" +
                (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return false;
}

std::optional<std::vector<AdapterInfo>> Session::FindAdapters() {
  const std::size_t before = ui.MessageCount();
  FindNetworkAdaptersRoutine(&engine);
  if (ui.MessageCount() != before || Interrupted()) return std::nullopt;
  return ui.Adapters();
}

int Session::UseAdapter(const std::string& wanted) {
  const auto adapters = FindAdapters();
  if (!adapters) return Interrupted() ? kExitInterrupted : kExitNetwork;
  // A name is looked for first: an address could be shared by two adapters.
  int chosen = -1;
  for (std::size_t i = 0; i < adapters->size() && chosen < 0; ++i) {
    if (AdapterName((*adapters)[i]) == wanted) chosen = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < adapters->size() && chosen < 0; ++i) {
    if ((*adapters)[i].Address == wanted) chosen = static_cast<int>(i);
  }
  if (chosen < 0) {
    console.Error("no network adapter is named or has the address '" + Shown(wanted) + "' ('" +
                  kProgram + " adapters' lists them)");
    return kExitNetwork;
  }
  const AdapterInfo& adapter = (*adapters)[static_cast<std::size_t>(chosen)];
  if (adapter.Address == "0.0.0.0") {
    console.Error("the network adapter '" + Shown(AdapterName(adapter)) + "' has no IPv4 address");
    return kExitNetwork;
  }
  OnClickAdapterList(engine, chosen);
  return kExitOk;
}

std::string Session::AdapterAddress() { return SelectedAdapterAddress(engine).value_or(""); }

int Session::Discover() {
  const std::size_t before = ui.MessageCount();
  FindReaderDevicesRoutine(&engine);
  if (Interrupted()) return kExitInterrupted;
  return ui.MessageCount() != before ? kExitNetwork : kExitOk;
}

std::vector<DeviceEntry> Session::Readers() {
  std::vector<DeviceEntry> readers;
  const std::size_t count = engine.DeviceList.Count();
  readers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (auto entry = engine.DeviceList.At(static_cast<int>(i)))
      readers.push_back(std::move(*entry));
  }
  return readers;
}

}  // namespace qm::cli
