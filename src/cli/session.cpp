/*
 * Runs searches and changes on several adapters at the same time and merges what comes back.
 * UseAdapters fills adapters_ and services_ in step, so one index means the same adapter in both,
 * in the readers Discover lists and in the requests ChangeReaders sends out; it therefore has to
 * come before either. StartLog comes earlier still, since UseAdapters passes the log path on to
 * the services it creates. Each search or change runs on its own thread, joined before the call
 * returns, and all of them share one stop source, which the watcher thread or Interrupted trips.
 */
#include "cli/session.h"

#include <malloc.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/text.h"
#include "cli/format.h"
#include "engine/firewall_hint.h"

namespace qm::cli {

// Cuts the hint at its line ends and gives each piece the program's prefix: "a\nb" becomes two
// prefixed lines. The loop runs while start <= size, so an empty hint would still print one bare
// prefix. The text goes out in a single Err call rather than line by line.
void PrintFirewallHint(Console& console) {
  const std::string hint = FirewallHint();
  std::string text;
  for (std::size_t start = 0; start <= hint.size();) {
    std::size_t end = hint.find('\n', start);
    if (end == std::string::npos) end = hint.size();
    text += std::string(kProgram) + ": hint: " + hint.substr(start, end - start) + "\n";
    start = end + 1;
  }
  console.Err(text);
}

void Session::ConsoleProgress::ActivityLine(std::string line) {
  session_.console.Progress(prefix_.empty() ? line : prefix_ + line);
}

void Session::ConsoleProgress::ReaderFound(int, const DeviceEntry& entry) {
  session_.Found(entry.MacText);
}

Session::Session(Console& c, const ExchangeTiming& timing, const Terminal& t)
    : console(c), terminal(t), timing_(timing), progress_(*this, ""), lister_(progress_) {
  // Without a descriptor there is nothing to watch, and the thread is not started. It starts in
  // the constructor's body, when every member it uses has been built.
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
    // Waits at most 50 ms, which also bounds how long the destructor's join takes. The descriptor
    // is polled and not read, so Interrupted can still see the same signal.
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
  // A timeout of 0 makes this a look and not a wait. The descriptor is tested first, so a session
  // without one relies on stop_ alone; tripping stop_ when the watcher has done so already has no
  // effect.
  if (terminal.interruptFd >= 0 && ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0) {
    stop_.request_stop();
  }
  return stop_.stop_requested();
}

void Session::ReportInterrupted(const std::string& text) {
  console.Error(text);
  interruptReported_ = true;
}

// Names the adapter only when several are in use, and hands back the same status for every service
// error, so callers can return or store it directly.
int Session::Failed(const ServiceError& error, const std::string& adapter) {
  console.Error(adapters_.size() > 1 ? adapter + ": " + error.text : error.text);
  return kExitNetwork;
}

bool Session::StartLog(const std::string& path) {
  MessageLog& log = lister_.Log();
  // Cleared first, so that an old errno is not reported as the reason this file did not open.
  errno = 0;
  log.StartLogging(path);
  if (log.enabled()) {
    // Kept only on success; UseAdapters starts the log of each service it creates with this path.
    logPath_ = path;
    return true;
  }
  // Copied at once, because the calls that build the message may change errno.
  const int error = errno;
  std::string reason = log.FailureText();
  if (reason.empty() && error != 0) reason = std::strerror(error);
  console.Error("cannot open the message log '" + Shown(path, 4096) + "'" +
                (reason.empty() ? std::string() : ": " + reason));
  return false;
}

std::optional<std::vector<AdapterInfo>> Session::FindAdapters() {
  AdapterSearch search = lister_.FindAdapters(stop_.get_token());
  // Asked before the error is looked at, so an interrupted listing prints no failure. UseAdapters
  // asks Interrupted again to tell the two kinds of nullopt apart.
  if (Interrupted()) return std::nullopt;
  if (search.error) {
    Failed(*search.error, "");
    return std::nullopt;
  }
  return std::move(search.adapters);
}

int Session::UseAdapters(const std::vector<std::string>& wanted, const RangeSearch& ranges) {
  // The three settings go into timing_ before the other overload runs, because that one copies
  // timing_ into each service. The ranges can be checked only after it, when the adapters'
  // addresses are known.
  timing_.unicastRanges = ranges.spans;
  timing_.unicastPerSecond = ranges.perSecond;
  timing_.broadcastSearch = ranges.broadcast;
  if (const int status = UseAdapters(wanted); status != kExitOk) return status;
  if (ranges.spans.empty()) return kExitOk;
  std::vector<std::string> addresses;
  for (const ChosenAdapter& adapter : adapters_) addresses.push_back(adapter.address);
  if (const std::string error = UnreachedRangeError(addresses, ranges.spans); !error.empty()) {
    console.Error(error);
    return kExitUsage;
  }
  return kExitOk;
}

int Session::UseAdapters(const std::vector<std::string>& wanted) {
  const auto adapters = FindAdapters();
  if (!adapters) return Interrupted() ? kExitInterrupted : kExitNetwork;
  // Both lists are emptied together, since their indexes must keep matching.
  adapters_.clear();
  services_.clear();
  auto add = [this](const AdapterInfo& adapter, const std::string& chosenAddress) {
    const std::string address = AdapterAddressText(chosenAddress);
    // Two adapters with one address would bind the same socket.
    for (const ChosenAdapter& chosen : adapters_) {
      if (chosen.address == address) return;
    }
    adapters_.push_back({AdapterName(adapter), address});
  };
  // "all" anywhere in the list outweighs the names beside it: "lo" with "all" gives every adapter
  // with an IPv4 address except loopback, as if "lo" had not been named.
  const bool all = wanted.empty() || std::find(wanted.begin(), wanted.end(), "all") != wanted.end();
  if (all) {
    // Loopback faces no reader: it is searched only when named.
    for (const AdapterInfo& adapter : *adapters) {
      if (HasIpv4(adapter) && !adapter.Loopback) add(adapter, adapter.Address);
    }
    if (adapters_.empty()) {
      console.Error("no network adapter other than loopback has an IPv4 address ('" +
                    std::string(kProgram) + " adapters' lists them; --adapter lo searches loopback)");
      return kExitNetwork;
    }
  }
  // With all chosen the loop runs over an empty list, as the adapters were added above.
  for (const std::string& name : all ? std::vector<std::string>() : wanted) {
    // A name is looked for first: an address could be shared by two adapters.
    const AdapterInfo* chosen = nullptr;
    std::string address;
    // The first adapter of that name wins, and it is bound on its main address; the loop below
    // changes nothing once chosen is set.
    for (const AdapterInfo& adapter : *adapters) {
      if (chosen == nullptr && AdapterName(adapter) == name) {
        chosen = &adapter;
        address = adapter.Address;
      }
    }
    // Then any of an adapter's addresses, which the search then binds.
    for (const AdapterInfo& adapter : *adapters) {
      for (const Ipv4Address& own : AdapterAddresses(adapter)) {
        if (chosen == nullptr && own.Address == name) {
          chosen = &adapter;
          address = own.Address;
        }
      }
    }
    if (chosen == nullptr) {
      console.Error("--adapter: no network adapter is named or has the address '" + Shown(name) +
                    "' ('" +
                    kProgram + " adapters' lists them)");
      return kExitNetwork;
    }
    if (!HasIpv4(*chosen)) {
      console.Error("the network adapter '" + Shown(AdapterName(*chosen)) +
                    "' has no IPv4 address");
      return kExitNetwork;
    }
    add(*chosen, address);
  }
  const bool several = adapters_.size() > 1;
  // Goes through adapters_ in order, so services_[i] belongs to adapters_[i]. Lines carry the
  // adapter's name only when there are several to tell apart.
  for (const ChosenAdapter& adapter : adapters_) {
    auto service = std::make_unique<Service>(*this, several ? adapter.name + ": " : std::string());
    ExchangeTiming timing = timing_;
    // The search after a change waits only for the changed readers.
    timing.checkChangedReadersOnly = true;
    // The session keeps the readers (readers_); the services need none.
    timing.resultReaders = ExchangeTiming::ResultReaders::Moved;
    service->service.SetTiming(timing);
    if (!logPath_.empty()) service->service.Log().StartLogging(logPath_);
    services_.push_back(std::move(service));
  }
  return kExitOk;
}

// The entries in readers_ are views of the records in found_, so the copy takes a share of found_
// along. Discover puts a new list in its place and does not empty the old one, which keeps these
// views valid through a later search.
Session::KeptReaders Session::KeepReaders() {
  return {readers_, adapters_, found_};
}

void Session::Found(const std::string& mac) {
  // The searches run on several threads and report here, so the count and the missing MACs change
  // under one lock. Each report counts, also one for a MAC already seen, while erase drops every
  // copy of that MAC, so a MAC asked for twice is met by one answer.
  std::lock_guard lock(expectMutex_);
  ++foundCount_;
  std::erase(macsMissing_, mac);
}

bool Session::ExpectationMet() {
  std::lock_guard lock(expectMutex_);
  // Both parts must hold, and a part not asked for holds from the start: with one MAC and no
  // number, 0 >= 0 is true and the search waits for the MAC alone.
  return foundCount_ >= expected_.readers && macsMissing_.empty();
}

int Session::Discover(const Expectation& expected) {
  {
    // Set before any thread starts, so that no answer is counted towards the last search's
    // expectation.
    std::lock_guard lock(expectMutex_);
    expected_ = expected;
    foundCount_ = 0;
    macsMissing_ = expected.macs;
  }
  const bool expecting = expected.readers > 0 || !expected.macs.empty();
  std::vector<Discovery> results(services_.size());
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < services_.size(); ++i) {
      ReaderService& service = services_[i]->service;
      ExchangeTiming timing = service.Timing();
      // Without an expectation the function stays empty. ExpectationMet would be true at once (0
      // >= 0 and no MAC missing) and would cut the search short.
      timing.listedEnough = expecting ? std::function<bool()>([this] { return ExpectationMet(); })
                                      : std::function<bool()>();
      service.SetTiming(timing);
      threads.emplace_back([this, i, &service, &results] {
        // Each thread writes only its own element, and results is not resized while they run, so
        // no lock is needed.
        results[i] = service.Discover(adapters_[i].address, stop_.get_token());
      });
    }
  }  // every search has ended here
  readers_.clear();
  // A writer may still hold the last records: those stay its own.
  found_ = std::make_shared<std::vector<std::vector<DeviceEntry>>>();
  incomplete_.clear();
  // The searches' tables were freed on their threads, whose heaps glibc
  // keeps: handed back, a /16 of readers is not held twice over.
  ::malloc_trim(0);
  adapterLost_ = false;
  int status = kExitOk;
  std::size_t total = 0;
  // Counted before the loop below moves the lists out of results.
  for (const Discovery& discovery : results) total += discovery.readers.size();
  found_->reserve(results.size());
  readers_.reserve(total);
  for (std::size_t i = 0; i < results.size(); ++i) {
    Discovery& discovery = results[i];
    // Moved whole: no second copy of the records.
    found_->push_back(std::move(discovery.readers));
    for (const DeviceEntry& entry : found_->back()) readers_.push_back({i, entry});
    if (!discovery.incomplete.empty()) {
      if (!incomplete_.empty()) incomplete_ += "\n";
      incomplete_ += (services_.size() > 1 ? adapters_[i].name + ": " : std::string()) +
                     discovery.incomplete;
    }
    if (discovery.error) {
      // A failed adapter does not end the loop: the readers found on the others are still listed,
      // and the caller gets the failure as the status.
      status = Failed(*discovery.error, adapters_[i].name);
      adapterLost_ = adapterLost_ || discovery.error->kind == ServiceError::Kind::AdapterLost;
    }
  }
  // An interruption outranks an adapter's failure, so the caller sees kExitInterrupted even when
  // an error was printed as well.
  if (std::any_of(results.begin(), results.end(), [](const Discovery& d) { return d.stopped; }) ||
      Interrupted()) {
    return kExitInterrupted;
  }
  return status;
}

// Splits the requests by adapter, sends each group on its own thread and puts the outcomes back in
// the callers' order. Each request's adapter must be an index into services_, as the readers from
// Discover carry it; it is not checked here.
ChangeResult Session::ChangeReaders(std::span<const AdapterRequest> requests) {
  ChangeResult merged;
  merged.outcomes.resize(requests.size());
  // Holds the positions of each adapter's requests. For requests on adapters 1, 0, 1 it is {1} for
  // adapter 0 and {0, 2} for adapter 1, so adapter 1's second outcome goes back to position 2.
  std::vector<std::vector<std::size_t>> byAdapter(services_.size());
  for (std::size_t i = 0; i < requests.size(); ++i) byAdapter[requests[i].adapter].push_back(i);
  std::vector<ChangeResult> results(services_.size());
  {
    std::vector<std::jthread> threads;
    for (std::size_t a = 0; a < services_.size(); ++a) {
      // An adapter with no request starts no thread, and its empty result adds nothing to the
      // merge.
      if (byAdapter[a].empty()) continue;
      threads.emplace_back([this, a, &byAdapter, &requests, &results] {
        std::vector<ChangeRequest> own;
        for (std::size_t i : byAdapter[a]) own.push_back(requests[i].request);
        PostActivity(services_[a]->progress, "Setting Network Configuration for %s",
                     adapters_[a].address.c_str());
        results[a] = services_[a]->service.ChangeReaders(own, stop_.get_token());
      });
    }
  }
  for (std::size_t a = 0; a < services_.size(); ++a) {
    ChangeResult& result = results[a];
    // Stops at the shorter of the two lists: a service may return fewer outcomes than it had
    // requests, and the positions left over keep a default outcome.
    for (std::size_t k = 0; k < byAdapter[a].size() && k < result.outcomes.size(); ++k) {
      merged.outcomes[byAdapter[a][k]] = std::move(result.outcomes[k]);
    }
    merged.sent += result.sent;
    merged.stopped = merged.stopped || result.stopped;
    if (result.error) {
      Failed(*result.error, adapters_[a].name);
      // Every adapter's error is printed, but the merged result holds only the first, in adapter
      // order.
      if (!merged.error) merged.error = result.error;
    }
  }
  return merged;
}

}  // namespace qm::cli
