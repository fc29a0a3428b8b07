#include "cli/session.h"

#include <poll.h>

#include <cerrno>
#include <cstring>

#include "base/text.h"
#include "cli/format.h"

namespace qm::cli {

Session::Session(Console& c, const ExchangeTiming& timing, const Terminal& t)
    : console(c), terminal(t), progress_(c), service_(progress_) {
  service_.SetTiming(timing);
  if (terminal.interruptFd >= 0) {
    watcher_ = std::jthread([this](std::stop_token stop) { WatchInterrupt(stop); });
  }
}

Session::~Session() {
  // The watcher goes first: it must not stop a service being torn down.
  if (watcher_.joinable()) {
    watcher_.request_stop();
    watcher_.join();
  }
}

void Session::WatchInterrupt(std::stop_token stop) {
  // A short poll keeps the watcher's own stop in view without a second descriptor.
  while (!stop.stop_requested()) {
    pollfd fd{terminal.interruptFd, POLLIN, 0};
    if (::poll(&fd, 1, 50) > 0 && (fd.revents & POLLIN) != 0) {
      // Every service call holds this token, so its waits end within a slice.
      stop_.request_stop();
      return;
    }
  }
}

bool Session::Interrupted() {
  if (stop_.stop_requested()) return true;
  pollfd fd{terminal.interruptFd, POLLIN, 0};
  if (terminal.interruptFd >= 0 && ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0) {
    stop_.request_stop();
  }
  return stop_.stop_requested();
}

void Session::ReportInterrupted(const std::string& text) {
  console.Error(text);
  interruptReported_ = true;
}

int Session::Failed(const ServiceError& error) {
  // The window's texts end lines with CR LF.
  std::string message;
  const std::string& text = error.text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    message.push_back(text[i]);
  }
  console.Error(message);
  return kExitNetwork;
}

bool Session::StartLog(const std::string& path) {
  MessageLog& log = service_.Log();
  errno = 0;
  log.StartLogging(path);
  if (log.enabled()) return true;
  const int error = errno;
  console.Error("cannot open the message log '" + Shown(path, 4096) + "'" +
                (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return false;
}

std::optional<std::vector<AdapterInfo>> Session::FindAdapters() {
  AdapterSearch search = service_.FindAdapters(stop_.get_token());
  if (Interrupted()) return std::nullopt;
  if (search.error) {
    Failed(*search.error);
    return std::nullopt;
  }
  return std::move(search.adapters);
}

int Session::UseAdapter(const std::string& wanted) {
  const auto adapters = FindAdapters();
  if (!adapters) return Interrupted() ? kExitInterrupted : kExitNetwork;
  // A name is looked for first: an address could be shared by two adapters.
  const AdapterInfo* chosen = nullptr;
  for (const AdapterInfo& adapter : *adapters) {
    if (chosen == nullptr && AdapterName(adapter) == wanted) chosen = &adapter;
  }
  for (const AdapterInfo& adapter : *adapters) {
    if (chosen == nullptr && adapter.Address == wanted) chosen = &adapter;
  }
  if (chosen == nullptr) {
    console.Error("no network adapter is named or has the address '" + Shown(wanted) + "' ('" +
                  kProgram + " adapters' lists them)");
    return kExitNetwork;
  }
  if (chosen->Address == "0.0.0.0") {
    console.Error("the network adapter '" + Shown(AdapterName(*chosen)) + "' has no IPv4 address");
    return kExitNetwork;
  }
  adapterAddress_ = std::string(CutUtf8(chosen->Address, kMaxAdapterAddressBytes));
  return kExitOk;
}

int Session::Discover() {
  const Discovery discovery = service_.Discover(adapterAddress_, stop_.get_token());
  incomplete_ = discovery.incomplete;
  if (discovery.error) Failed(*discovery.error);
  if (discovery.stopped || Interrupted()) return kExitInterrupted;
  return discovery.error ? kExitNetwork : kExitOk;
}

ChangeResult Session::ChangeReaders(std::span<const ChangeRequest> requests) {
  PostActivity(progress_, "Setting Network Configuration for %s", adapterAddress_.c_str());
  ChangeResult result = service_.ChangeReaders(requests, stop_.get_token());
  if (result.error) Failed(*result.error);
  return result;
}

}  // namespace qm::cli
