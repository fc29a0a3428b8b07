#include "engine/discovery.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <string>
#include <unordered_map>

#include "base/adapters.h"
#include "engine/address_range.h"
#include "engine/exchange.h"
#include "base/text.h"
#include "base/trace.h"
#include "engine/message_log.h"
#include "base/udp_endpoint.h"
#include "protocol/codec.h"
#include "engine/call_state.h"

namespace qm {
namespace {

// Whether a failed send says the adapter itself is gone: then the watch
// looks at once rather than at its next turn.
bool AdapterError(int error) {
  return error == ENETDOWN || error == ENETUNREACH || error == EADDRNOTAVAIL ||
         error == ENODEV || error == EINVAL;
}

// Counts a send's result, and looks at the adapter when the send says it
// may be gone.
int Counted(CallState& call, int error) {
  call.CountSend(error);
  if (error != 0 && call.watch != nullptr && AdapterError(error)) call.watch->Lost(true);
  return error;
}

// Sends one broadcast query, logging it first when the message log is on.
// Never waits; the result is 0 or the errno.
int Broadcast(CallState& call, int fd, Bytes query) {
  if (call.log.enabled()) {
    call.log.LogDatagram(LogDirection::Sent, DatagramLogText(query, kBroadcastSuffix));
  }
  return Counted(call, UdpEndpoint::SendTo(fd, query, kBroadcastAddress, ReaderPort));
}

// Sends one query to one reader's address, logged like a broadcast.
int SendToReader(CallState& call, int fd, Bytes query, const std::string& address) {
  if (call.log.enabled()) {
    call.log.LogDatagram(LogDirection::Sent, DatagramLogText(query, PeerSuffix(address)));
  }
  return Counted(call, UdpEndpoint::SendTo(fd, query, address, ReaderPort));
}

bool QueueFull(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS; }

// The adapter went down or lost its address during the call.
bool AdapterLost(CallState& call) { return call.watch != nullptr && !call.watch->Lost().empty(); }

// Which listed readers a repeated query goes to by unicast. A datagram to an
// address on the adapter's own link whose neighbour the system cannot
// resolve waits in the socket's send queue for seconds, and a few hundred of
// them fill it: then nothing goes out, not even the next broadcast. A host
// forging replies from addresses nobody holds would do just that. So an
// on-link reader is asked again only when the system knows its link-layer
// address (a reader that answered has asked for ours, which puts it in the
// table) or, a few a round, when it has no entry yet; never while its
// resolution is pending or failed. Readers behind a router are asked as
// ever: their datagrams wait for the router's address alone.
class UnicastGate {
 public:
  explicit UnicastGate(const std::string& local) {
    const std::string name = UdpEndpoint::InterfaceHolding(local);
    const unsigned flags = name.empty() ? 0 : UdpEndpoint::InterfaceFlags(name);
    index_ = name.empty() ? 0 : static_cast<int>(::if_nametoindex(name.c_str()));
    // Loopback and other links without address resolution hold nothing.
    filtering_ = index_ > 0 && (flags & (IFF_LOOPBACK | IFF_NOARP)) == 0;
    if (filtering_) subnets_ = UdpEndpoint::SubnetsBeside(local);
  }

  // Reads the neighbour table again: once per round of repeats.
  void Refresh() {
    if (!filtering_) return;
    table_ = QueryNeighbours(index_);
    unknownLeft_ = kUnknownPerRound;
  }

  bool Allows(const std::string& text) {
    if (!filtering_ || !table_) return true;
    in_addr raw{};
    if (::inet_pton(AF_INET, text.c_str(), &raw) != 1) return true;
    const std::uint32_t address = ntohl(raw.s_addr);
    if (!OnLink(address) || table_->resolved.count(address) != 0) return true;
    if (table_->unresolved.count(address) != 0) return false;
    if (unknownLeft_ == 0) return false;
    --unknownLeft_;
    return true;
  }

 private:
  static constexpr int kUnknownPerRound = 8;
  bool OnLink(std::uint32_t address) const {
    return std::any_of(subnets_.begin(), subnets_.end(),
                       [address](const UdpEndpoint::Subnet& s) { return s.Contains(address); });
  }

  bool filtering_ = false;
  int index_ = 0;
  std::vector<UdpEndpoint::Subnet> subnets_;
  std::optional<NeighbourTable> table_;
  int unknownLeft_ = 0;
};

// Loops that send many datagrams look at the stop request this often.
constexpr unsigned kSendsBetweenLooks = 256;

constexpr int kSliceMs = 10;

// Whether datagrams wait on the socket for the receive worker.
bool RepliesQueued(int fd) {
  pollfd socket{fd, POLLIN, 0};
  return ::poll(&socket, 1, 0) > 0 && (socket.revents & POLLIN) != 0;
}

// Whether the readers the caller expects are all listed; false when it
// expects none in particular.
bool ExpectedListed(const CallState& call, const ExchangeTiming& timing) {
  if (timing.listedEnough) return timing.listedEnough();
  if (timing.expectedReaders <= 0 && timing.expectedMacs.empty()) return false;
  if (call.table.Count() < static_cast<std::size_t>(std::max(timing.expectedReaders, 0))) {
    return false;
  }
  return timing.expectedMacs.empty() || call.table.ListsEveryMac(timing.expectedMacs);
}

// The firmware query sent by unicast to every address of some spans, at a
// set rate, skipping addresses already listed. A second pass asks the
// addresses still silent a firmware wait after the first ended, for a
// reader that lost the first query or its answer.
class RangeSweep {
 public:
  RangeSweep(CallState& call, int fd, std::vector<AddressSpan> spans, int perSecond,
             int passGapMs)
      : call_(call), fd_(fd), spans_(std::move(spans)), perSecond_(std::max(perSecond, 1)),
        passGap_(std::chrono::milliseconds(passGapMs)) {
    for (const AddressSpan& span : spans_) addresses_ += span.Size();
  }

  bool Active() const { return !spans_.empty(); }
  std::uint64_t Addresses() const { return addresses_; }
  // The first pass has asked every address.
  bool FirstPassDone() const { return pass_ > 1 || (pass_ == 1 && Finished()); }
  // Nothing more will be sent.
  bool Done() const { return !Active() || (pass_ == kPasses && Finished()); }
  std::chrono::steady_clock::time_point LastSend() const { return lastSend_; }

  // Sends as many queries as the rate allows by now. A query the system
  // cannot take now (its send queue is full of datagrams waiting for
  // address resolution) is sent at the next step; a pass that the queue
  // holds past twice its planned time plus a second leaves the rest of its
  // addresses unasked, counted.
  void Step() {
    if (Done()) return;
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (pass_ == 0 || Finished()) {
      if (pass_ > 0 && now < lastSend_ + passGap_) return;
      ++pass_;
      spanIndex_ = 0;
      offset_ = 0;
      lastRefill_ = now;
      tokens_ = 1;
      sentThisPass_ = 0;
      passDeadline_ = now + seconds(1) +
                      microseconds(2 * addresses_ * 1000000 / static_cast<std::uint64_t>(perSecond_));
    }
    if (now > passDeadline_) {
      SkipRestOfPass();
      return;
    }
    // At most a few slices' worth at once, so a queue that held the sweep
    // up is not followed by a burst above the rate.
    const double elapsed = duration_cast<duration<double>>(now - lastRefill_).count();
    lastRefill_ = now;
    tokens_ = std::min(tokens_ + elapsed * perSecond_, 1.0 + perSecond_ * 0.03);
    const auto queryBytes = BuildFirmwareQuery(0);
    const Bytes query(queryBytes);
    unsigned sends = 0;
    while (!Finished() && tokens_ >= 1) {
      if (++sends % kSendsBetweenLooks == 0 && call_.Stopped()) return;
      const std::uint32_t address =
          spans_[spanIndex_].first + static_cast<std::uint32_t>(offset_);
      const std::string text = AddressText(address);
      if (!call_.table.Contains(text)) {
        const int error = SendToReader(call_, fd_, query, text);
        if (QueueFull(error)) return;  // this address again at the next step
        if (error == 0) ++sentTo_[text];
        tokens_ -= 1;
        ++sentThisPass_;
        lastSend_ = now;
      }
      Advance();
    }
  }

  // Addresses the send queue left unasked in a pass.
  std::uint64_t NotAsked() const { return notAsked_; }

  // How many queries went to this address.
  unsigned SentTo(const std::string& address) const {
    const auto found = sentTo_.find(address);
    return found == sentTo_.end() ? 0 : found->second;
  }

 private:
  static constexpr int kPasses = 2;
  bool Finished() const { return spanIndex_ >= spans_.size(); }
  void Advance() {
    if (++offset_ == spans_[spanIndex_].Size()) {
      ++spanIndex_;
      offset_ = 0;
    }
  }
  void SkipRestOfPass() {
    while (!Finished()) {
      const AddressSpan& span = spans_[spanIndex_];
      notAsked_ += span.Size() - offset_;
      ++spanIndex_;
      offset_ = 0;
    }
    lastSend_ = std::chrono::steady_clock::now();
  }

  CallState& call_;
  int fd_;
  std::vector<AddressSpan> spans_;
  int perSecond_;
  std::chrono::milliseconds passGap_;
  std::uint64_t addresses_ = 0;
  int pass_ = 0;
  std::size_t spanIndex_ = 0;
  std::uint64_t offset_ = 0;
  std::chrono::steady_clock::time_point lastRefill_{};
  std::chrono::steady_clock::time_point passDeadline_{};
  std::chrono::steady_clock::time_point lastSend_{};
  double tokens_ = 0;
  std::uint64_t sentThisPass_ = 0;
  std::uint64_t notAsked_ = 0;
  std::unordered_map<std::string, unsigned> sentTo_;
};

// Marks the readers found only by the sweep: asked by unicast and, when
// broadcasts went out too, answering no more often than they were asked.
void MarkFoundByRange(CallState& call, const RangeSweep& sweep, bool broadcasts) {
  if (!sweep.Active()) return;
  call.table.MarkFoundByRange([&](const DeviceEntry& entry) {
    const unsigned asked = sweep.SentTo(entry.SenderIpText);
    return asked > 0 && (!broadcasts || entry.FirmwareReplies <= asked);
  });
}

// Waits the firmware wait's length after one firmware query, or less when a
// caller that knows which readers there are has them all. Firmware replies
// signal nothing; a configuration reply does, but one arriving now answers
// an earlier search's query (a late reader's), and must not cut the wait
// short: the readers still on their way would be missed. Returns 1 when the
// call is stopped, 2 when every expected reader is listed, 3 when the
// adapter went down, 0 otherwise.
//
// The expected readers being listed is told only at the end of this
// query's wait, and the search then runs one more round (RunDiscovery): a
// second claimant of a named MAC (a clone, or a host answering before the
// real reader) is seen and the MAC marked, never taken on one answer.
int WaitAfterFirmwareQuery(CallState& call, const ExchangeTiming& timing, RangeSweep& sweep,
                           int fd = -1, std::optional<Bytes> pending = std::nullopt) {
  const bool expecting =
      timing.listedEnough || timing.expectedReaders > 0 || !timing.expectedMacs.empty();
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(timing.firmwareWaitMs);
  bool enough = false;
  for (;;) {
    // A broadcast the full send queue refused goes again each slice.
    if (pending && !QueueFull(Broadcast(call, fd, *pending))) pending.reset();
    sweep.Step();
    if (call.Stopped()) return 1;
    if (AdapterLost(call)) return 3;
    if (expecting && !enough) enough = ExpectedListed(call, timing);
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) return enough ? 2 : 0;
    const bool slicing = (expecting && !enough) || !sweep.Done() || pending;
    // The adapter is looked at every 200 ms whatever else the wait does.
    const long long slice = std::min<long long>(left, slicing ? kSliceMs : 200);
    if (WaitFirst(call.stopped, nullptr, static_cast<int>(slice)) == 0) return 1;
  }
}

// Which of the table's answers a query waits for.
struct Answers {
  std::size_t (DeviceTable::*count)() const;
  std::vector<std::string> (DeviceTable::*missing)() const;
};
constexpr Answers kExtendedVersions{&DeviceTable::ExtendedVersionCount,
                                    &DeviceTable::WithoutExtendedVersion};
constexpr Answers kConfigurations{&DeviceTable::ConfiguredCount,
                                  &DeviceTable::WithoutConfiguration};

// While datagrams keep arriving, a query's wait stays open until none came
// for this long: tens of thousands of readers answer a broadcast over
// seconds, and a busy PC or network delivers them later still.
constexpr int kQuietMs = 250;
// However long datagrams keep arriving, a wait lasts at most this many
// times its length: a host flooding the port cannot hold the search.
constexpr int kMaxStretch = 8;
// Asking again waits for a pause this long in the datagrams coming in.
constexpr int kRepeatPauseMs = 3 * kSliceMs;

// One read-only query to every listed reader: broadcast once, then sent again
// every repeatMs to each reader that has not answered, until every reader
// has answered or maxMs have passed since the broadcast and no datagram came
// for kQuietMs. Asking again waits while datagrams are still arriving: the
// answers are on their way, and asking thousands of readers again would only
// add to the queue. Readers that answer late or lose a reply are still
// decoded; nobody waits for readers that already did. Every send is
// without waiting: one the full send queue refuses is made at the next
// repeat.
enum class Queried { Done, Stopped, AdapterLost };
Queried QueryEveryReader(CallState& call, int fd, Bytes query, int maxMs, int repeatMs,
                         Answers answers, void (DeviceTable::*accept)(), UnicastGate& gate) {
  DeviceTable& table = call.table;
  auto allAnswered = [&] { return (table.*answers.count)() >= table.Count(); };
  auto unanswered = [&] { return (table.*answers.missing)(); };
  using namespace std::chrono;
  auto sent = steady_clock::now();
  // However full the send queue, the query goes out or the call ends by this.
  const auto lastChance = sent + milliseconds(static_cast<long long>(maxMs) * kMaxStretch);
  auto deadline = sent + milliseconds(maxMs);
  const auto hardDeadline = lastChance;
  auto nextRepeat = repeatMs > 0 ? sent + milliseconds(repeatMs) : hardDeadline;
  std::uint64_t seen = call.received.load(std::memory_order_relaxed);
  auto lastArrival = sent;
  // From here on its answers count; none can come before the query leaves.
  (table.*accept)();
  // A send queue full of datagrams for unresolved neighbours refuses the
  // broadcast too: it is sent again each slice, and the waits count from
  // when it went.
  bool broadcastOut = !QueueFull(Broadcast(call, fd, query));
  for (;;) {
    if (call.Stopped()) return Queried::Stopped;
    if (AdapterLost(call)) return Queried::AdapterLost;
    auto now = steady_clock::now();
    if (!broadcastOut) {
      if (now >= lastChance) return Queried::Done;
      if (!QueueFull(Broadcast(call, fd, query))) {
        // Its waits count from now, within the same outer bound: the
        // search's time stays bounded whatever held the queue.
        broadcastOut = true;
        sent = now;
        deadline = std::min(sent + milliseconds(maxMs), lastChance);
        nextRepeat = repeatMs > 0 ? sent + milliseconds(repeatMs) : hardDeadline;
        lastArrival = sent;
      } else {
        if (WaitFirst(call.stopped, nullptr, kSliceMs) == 0) return Queried::Stopped;
        continue;
      }
    }
    const std::uint64_t received = call.received.load(std::memory_order_relaxed);
    if (received != seen) {
      seen = received;
      lastArrival = now;
    }
    const auto end = std::min(hardDeadline, std::max(deadline, lastArrival + milliseconds(kQuietMs)));
    if (now >= end) return Queried::Done;
    if (now >= nextRepeat) {
      if (now - lastArrival < milliseconds(kRepeatPauseMs) || RepliesQueued(fd)) {
        // Answers are still coming in: asking again now would only add to
        // them.
        nextRepeat = now + milliseconds(kSliceMs);
      } else {
        const std::vector<std::string> waiting = unanswered();
        if (waiting.empty()) return Queried::Done;
        gate.Refresh();
        unsigned sends = 0;
        for (const std::string& address : waiting) {
          if (++sends % kSendsBetweenLooks == 0 &&
              (call.Stopped() || steady_clock::now() >= hardDeadline)) {
            break;
          }
          if (!gate.Allows(address)) continue;
          if (QueueFull(SendToReader(call, fd, query, address))) break;  // the rest next time
        }
        nextRepeat = steady_clock::now() + milliseconds(repeatMs);
      }
    }
    now = steady_clock::now();
    const auto left = duration_cast<milliseconds>(std::min(end, nextRepeat) - now).count();
    const int result = WaitFirst(call.replies, &call.stopped,
                                 static_cast<int>(std::clamp<long long>(left, 1, kSliceMs)));
    if (result == 1) return Queried::Stopped;
    if (allAnswered()) return Queried::Done;
  }
}

}  // namespace

std::string IncompleteText(const DeviceTable& table) {
  const std::size_t count = table.Count();
  const std::size_t noConfig = count - std::min(count, table.ConfiguredCount());
  const std::size_t noVersion = count - std::min(count, table.ExtendedVersionCount());
  if (noConfig == 0 && noVersion == 0) return "";
  std::string text = "Not every reader answered: ";
  if (noConfig > 0) {
    text += std::to_string(noConfig) + " of " + std::to_string(count) + " sent no configuration";
    if (noVersion > 0) text += " and " + std::to_string(noVersion) + " no extended version";
  } else {
    text += std::to_string(noVersion) + " of " + std::to_string(count) +
            " sent no extended version";
  }
  return text;
}

Discovery RunDiscovery(CallState& call, std::string_view adapterAddress) {
  return RunDiscovery(call, adapterAddress, call.timing);
}

Discovery RunDiscovery(CallState& call, std::string_view adapterAddress,
                       const ExchangeTiming& timing) {
  Discovery result;
  auto fail = [&result](ServiceError::Kind kind, std::string text) {
    result.error = ServiceError{kind, std::move(text)};
    return result;
  };

  // No worker runs here: every exchange joins its own before it returns.
  call.table.Clear();
  call.progress.ReadersCleared();

  if (adapterAddress.empty()) return fail(ServiceError::Kind::NoAdapter, "Selected network not found");
  const std::string local = AdapterAddressText(adapterAddress);

  if (!call.replies.Valid()) {
    return fail(ServiceError::Kind::Event, "Could not create receive message event");
  }
  call.replies.Reset();

  // The ranges as they will be asked: merged, on the adapter's own side,
  // without the network and broadcast addresses of its subnets.
  const RangeTargets targets = RangeTargetsFrom(local, timing.unicastRanges);
  // Every reader a subnet can hold, and every address of the ranges: a
  // host forging replies from made-up addresses and MACs fills no more.
  call.maxReaders = kMaxReadersPerSearch + static_cast<std::size_t>(targets.Addresses());
  call.overLimitSaid = false;
  call.sendsQueueFull = 0;
  call.sendsFailed = 0;

  Exchange exchange(call);
  result.error =
      OpenFailure(exchange.Open(local), "Could not create worker thread for finding devices");
  if (result.error) return result;
  const int fd = exchange.Fd();
  AdapterWatch watch(local);
  AdapterWatch* const outerWatch = call.watch;
  call.watch = &watch;
  struct Restore {
    CallState& call;
    AdapterWatch* watch;
    ~Restore() { call.watch = watch; }
  } restore{call, outerWatch};

  PostActivity(call.progress, "Finding Reader Devices for %s...", local.c_str());
  if (targets.subnetEdges > 0 || targets.elsewhere > 0) {
    PostActivity(call.progress,
                 "Not asking %llu addresses of the ranges: %llu are the network or broadcast "
                 "address of a subnet of %s, %llu are sent out of another interface",
                 static_cast<unsigned long long>(targets.subnetEdges + targets.elsewhere),
                 static_cast<unsigned long long>(targets.subnetEdges), local.c_str(),
                 static_cast<unsigned long long>(targets.elsewhere));
  }

  bool closing = call.Stopped();
  bool lost = false;
  // Once the expected readers are listed, one more round, waited out in
  // full, before the search ends: a reader 200-800 ms behind a host that
  // claims its MAC is still seen, and the MAC marked.
  ExchangeTiming lastRound = timing;
  lastRound.listedEnough = nullptr;
  lastRound.expectedReaders = 0;
  lastRound.expectedMacs.clear();
  bool enough = false;
  RangeSweep sweep(call, fd, targets.spans, timing.unicastPerSecond, timing.firmwareWaitMs);
  if (sweep.Active()) {
    PostActivity(call.progress, "Asking %llu addresses by unicast for readers behind a router...",
                 static_cast<unsigned long long>(sweep.Addresses()));
  }
  auto waitedOut = [&](int waited) {
    closing = waited == 1 || waited == 3;
    lost = lost || waited == 3;
    return waited;
  };
  for (int n = 0; n < timing.firmwareQuerySends && !closing; ++n) {
    const auto query = BuildFirmwareQuery(n);
    std::optional<Bytes> pending;
    if (timing.broadcastSearch && QueueFull(Broadcast(call, fd, query))) pending = Bytes(query);
    const int waited =
        waitedOut(WaitAfterFirmwareQuery(call, enough ? lastRound : timing, sweep, fd, pending));
    if (enough) break;
    enough = waited == 2;
  }
  // A range too large for the firmware phase's time is asked to its end,
  // and its last answers waited for.
  while (!closing && !enough && sweep.Active() && !sweep.FirstPassDone()) {
    waitedOut(WaitAfterFirmwareQuery(call, lastRound, sweep));
  }
  if (!closing && !enough && sweep.Active()) {
    using namespace std::chrono;
    const auto quietFor = steady_clock::now() - sweep.LastSend();
    const auto left = milliseconds(timing.firmwareWaitMs) - duration_cast<milliseconds>(quietFor);
    if (left.count() > 0) {
      closing = WaitFirst(call.stopped, nullptr, static_cast<int>(left.count())) == 0;
    }
  }
  MarkFoundByRange(call, sweep, timing.broadcastSearch);

  UnicastGate gate(local);
  auto queried = [&](Queried how) {
    closing = how != Queried::Done;
    lost = lost || how == Queried::AdapterLost;
  };
  if (!closing && call.table.Count() > 0) {
    PostActivity(call.progress, "Getting Extended Version for devices...");
    queried(QueryEveryReader(call, fd, BuildExtendedVersionQuery(), timing.extendedVersionWaitMs,
                             timing.repeatMs, kExtendedVersions,
                             &DeviceTable::AcceptExtendedVersions, gate));
    if (!closing) {
      PostActivity(call.progress, "Getting Configuration Version...");
      queried(QueryEveryReader(call, fd, BuildConfigurationQuery(), timing.configurationWaitMs,
                               timing.repeatMs, kConfigurations,
                               &DeviceTable::AcceptConfigurations, gate));
    }
  }

  // The worker's last lines come before the summary.
  exchange.Close();
  MarkFoundByRange(call, sweep, timing.broadcastSearch);
  result.incomplete = IncompleteText(call.table);
  result.count = call.table.Count();
  const std::size_t byRange = call.table.FoundByRangeCount();
  switch (timing.resultReaders) {
    case ExchangeTiming::ResultReaders::Copied:
      result.readers = call.table.Entries();
      break;
    case ExchangeTiming::ResultReaders::Moved:
      result.readers = call.table.TakeEntries();
      break;
    case ExchangeTiming::ResultReaders::Counted:
      break;
  }
  if (lost) {
    result.error = ServiceError{ServiceError::Kind::AdapterLost, watch.Lost()};
    return result;
  }
  // Stopped: nobody waits for the summary.
  if (closing) {
    result.stopped = true;
    return result;
  }
  if (call.sendsQueueFull > 0) {
    TraceDebug("%llu sends found the send queue full and went again later\n",
               static_cast<unsigned long long>(call.sendsQueueFull));
  }
  if (sweep.NotAsked() > 0) {
    PostActivity(call.progress,
                 "%llu addresses of the ranges were not asked: the system's send queue stayed "
                 "full (addresses that no host answers hold it for seconds); narrow the ranges "
                 "or lower the rate",
                 static_cast<unsigned long long>(sweep.NotAsked()));
  }
  if (call.sendsFailed > 0) {
    PostActivity(call.progress, "%llu queries could not be sent: %s",
                 static_cast<unsigned long long>(call.sendsFailed),
                 std::strerror(call.lastSendError));
  }
  const std::size_t count = result.count;
  PostActivity(call.progress, "...Finished. Found %d %s\n", static_cast<int>(count),
               count == 1 ? "device" : "devices");
  if (count == 0) {
    PostActivity(call.progress,
                 "No reader answered: check that %s is the adapter on the readers' network, "
                 "that they are on its subnet, and that the firewall lets in UDP port %d",
                 local.c_str(), static_cast<int>(LocalPort));
  }
  if (!result.incomplete.empty()) PostActivityText(call.progress, result.incomplete);
  if (byRange > 0) {
    PostActivity(call.progress,
                 "%d of them answered only when asked by address (behind a router): change "
                 "those with subnet bits or a gateway, so that the change goes to their address",
                 static_cast<int>(byRange));
  }
  return result;
}

}  // namespace qm
