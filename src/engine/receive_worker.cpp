// The receive worker: takes every datagram that reaches the reader socket
// during an exchange, logs it, decodes it by its type byte and reports it.
#include "engine/receive_worker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/text.h"
#include "base/trace.h"
#include "engine/call_state.h"
#include "engine/progress.h"
#include "protocol/codec.h"
#include "protocol/device_table.h"

namespace qm {
namespace {

void ReportReceiveFailure(CallState& call, int error) {
  TraceDebug("Worker: recvfrom() failed with error %d\n", error);
  PostActivity(call.progress, "Worker: recvfrom() failed with error %d", error);
}

// A subnet holds no more readers than the search keeps: whatever answers
// past them is forged, or another network's, and would only fill memory.
bool OverReaderLimit(const CallState& call) {
  return call.maxReaders > 0 && call.table.Count() >= call.maxReaders;
}

void AddReaderRow(CallState& call, const DeviceEntry& entry) {
  if (OverReaderLimit(call)) {
    if (!call.overLimitSaid) {
      call.overLimitSaid = true;
      PostActivity(call.progress,
                   "More readers answered than an adapter's subnet can hold (%llu): the "
                   "others are not listed",
                   static_cast<unsigned long long>(call.maxReaders));
    }
    return;
  }
  // This worker is the table's only writer while it runs, so rows reach the
  // front end in the table's order.
  std::vector<int> sharing;
  std::vector<int> sameMac;
  const auto row = call.table.AppendIfNew(entry, &sharing, &sameMac);
  if (!row) return;
  const auto added = call.table.At(*row);
  const DeviceEntry& shown = added ? *added : entry;
  // A duplicate address: every reader at it is marked, and what came from
  // it before is withdrawn, since it may have come from either.
  for (const int other : sharing) {
    if (const auto earlier = call.table.At(other)) {
      call.progress.ReaderUpdated(other, *earlier, ReaderChange::SharedAddress);
    }
  }
  for (const int other : sameMac) {
    if (const auto earlier = call.table.At(other)) {
      call.progress.ReaderUpdated(other, *earlier, ReaderChange::SharedMac);
    }
  }
  call.progress.ReaderFound(*row, shown);
  if (!sharing.empty()) {
    std::vector<std::string> macs;
    for (const int other : sharing) {
      if (const auto earlier = call.table.At(other)) macs.push_back(earlier->MacText);
    }
    macs.push_back(entry.MacText);
    PostActivity(call.progress,
                 "Readers %s share address %s: their extended versions and configurations "
                 "cannot be told apart and are not shown",
                 JoinNames(macs).c_str(), entry.SenderIpText.c_str());
  } else if (shown.SharedAddress) {
    // Named with the others when the address first turned out shared.
    PostActivity(call.progress, "Reader %s also answers from %s", entry.MacText.c_str(),
                 entry.SenderIpText.c_str());
  }
  if (!sameMac.empty()) {
    std::vector<std::string> addresses;
    for (const int other : sameMac) {
      if (const auto earlier = call.table.At(other)) addresses.push_back(earlier->SenderIpText);
    }
    addresses.push_back(entry.SenderIpText);
    PostActivity(call.progress,
                 "MAC address %s answers from %s: which of them is the reader cannot be told, "
                 "so no change is sent to it",
                 entry.MacText.c_str(), JoinNames(addresses).c_str());
  } else if (shown.SharedMac) {
    PostActivity(call.progress, "MAC address %s also answers from %s", entry.MacText.c_str(),
                 entry.SenderIpText.c_str());
  }
}

// One datagram of n bytes (n may be 0) from source.
void HandleDatagram(CallState& call, Bytes datagram, const sockaddr_in& source) {
  char address[100] = {};
  if (inet_ntop(AF_INET, &source.sin_addr, address, sizeof address) == nullptr) address[0] = '\0';
  const std::string sender = address;
  const int n = static_cast<int>(datagram.size());

  if (datagram.size() < 4) {
    // Too short to have a type: reported raw, never logged.
    const std::string hex = HexText(datagram);
    TraceDebug("Worker: Received Message: %s\n", hex.c_str());
    PostActivity(call.progress, "Worker: Received Msg:%s", hex.c_str());
    return;
  }

  if (call.log.enabled()) {
    call.log.LogDatagram(LogDirection::Received, DatagramLogText(datagram, PeerSuffix(sender)));
  }

  const bool listed = MessageTypeOf(datagram) == FirmwareResponse &&
                      call.table.CountFirmwareReply(sender, FirmwareMac(datagram));
  const DatagramKind kind = ClassifyDatagram(datagram, listed);
  if (kind == DatagramKind::IgnoredFirmware) return;
  const std::string hex = HexText(datagram);
  const char* from = sender.c_str();
  const char* data = hex.c_str();

  switch (kind) {
    case DatagramKind::FirmwareQueryEcho:
      TraceDebug("Worker: Received 0xF6 Command: Len:%d From:%s Data:%s\n", n, from, data);
      break;
    case DatagramKind::NewReader: {
      const DeviceEntry entry = DecodeFirmwareResponse(datagram, sender);
      TraceDebug("Worker: Received 0xF7 Response: Len:%d From:%s Data:%s\n", n, from, data);
      // Past the limit a reply is counted, not reported one by one: a flood
      // must not fill the activity list either.
      if (!OverReaderLimit(call)) {
        PostActivity(call.progress, "Received Firmware Response from %s", from);
      }
      AddReaderRow(call, entry);
      break;
    }
    case DatagramKind::ExtendedVersionQueryEcho:
      TraceDebug("Worker: Received 0xF4 Command: Len:%d From:%s Data:%s\n", n, from, data);
      break;
    case DatagramKind::ExtendedVersion: {
      // A reader that answers a repeated query twice is listed and reported
      // once; its datagrams are still traced and logged.
      bool repeated = false;
      if (datagram.size() < kExtendedVersionResponseLength) {
        TraceDebug("Worker: Received 0xF5: Len:%d From:%s Data:%s\n", n, from, data);
        PostActivity(call.progress,
                     "Extended Version Response from %s is %d bytes, shorter than %d: not read",
                     from, n, static_cast<int>(kExtendedVersionResponseLength));
        break;
      }
      if (datagram.size() == kExtendedVersionResponseLength) {
        if (const auto updated = call.table.ApplyExtendedVersion(sender, datagram, &repeated)) {
          call.progress.ReaderUpdated(updated->first, updated->second, ReaderChange::ExtendedVersion);
        }
      }
      TraceDebug("Worker: Received 0xF5: Len:%d From:%s Data:%s\n", n, from, data);
      if (!repeated) PostActivity(call.progress, "Received Extended Version Response from %s", from);
      break;
    }
    case DatagramKind::ConfigurationQueryEcho:
      TraceDebug("Worker: Received 0xF8 Command: Len:%d From:%s Data:%s\n", n, from, data);
      break;
    case DatagramKind::Configuration: {
      // A short one would read as zeros: address 0.0.0.0, every mode on,
      // 0 subnet bits. The reader keeps "no configuration" instead.
      if (datagram.size() < kConfigurationResponseLength) {
        TraceDebug("Worker: Received 0xF9 Command: Len:%d From:%s Data:%s\n", n, from, data);
        PostActivity(call.progress,
                     "Configuration Response from %s is %d bytes, shorter than %d: not read", from,
                     n, static_cast<int>(kConfigurationResponseLength));
        break;
      }
      bool repeated = false;
      if (const auto updated = call.table.ApplyConfiguration(sender, datagram, &repeated)) {
        call.progress.ReaderUpdated(updated->first, updated->second, ReaderChange::Configuration);
      }
      TraceDebug("Worker: Received 0xF9 Command: Len:%d From:%s Data:%s\n", n, from, data);
      if (!repeated) PostActivity(call.progress, "Received Configuration Response from %s", from);
      call.replies.Signal();
      break;
    }
    case DatagramKind::IpSetupEcho:
      TraceDebug("Worker: Received 0xFC Command: Len:%d From:%s Data:%s\n", n, from, data);
      PostActivity(call.progress, "Worker: Received 0xFC Command: Len:%d from: %s", n, from);
      break;
    case DatagramKind::SetConfigurationReply: {
      TraceDebug("Worker: Received 0xFB Response: Len:%d From:%s Data:%s\n", n, from, data);
      PostActivity(call.progress, "Received Set Network Configuration Response from %s", from);
      // Only the reader asked can say it took the request.
      const auto [waiting, expected] = call.SetReplyExpected(sender);
      if (expected) {
        call.setReplies.Signal();
      } else if (waiting) {
        PostActivity(call.progress,
                     "The response from %s is not counted: the request was not sent to it", from);
      }
      break;
    }
    case DatagramKind::Raw:  // cannot happen at 4 bytes or more; reported like any other
    case DatagramKind::Other:
      TraceDebug("Worker: Random Received Message: %s\n", data);
      PostActivity(call.progress, "Worker: Received Msg:%s", data);
      break;
    case DatagramKind::IgnoredFirmware:
      break;
  }
}

constexpr long kBatch = 64;

// Receives and handles datagrams without blocking until the queue is empty,
// a receive fails, or limit datagrams were taken. Up to a batch is taken with
// one recvmmsg call, and the batch's trace lines go out in one write.
void Drain(CallState& call, int fd, long limit) {
  if (fd < 0) return;
  TraceBatch traces;
  struct Slot {
    std::uint8_t buffer[kReceiveBufferSize];
    sockaddr_in source;
    iovec iov;
  };
  static thread_local Slot slots[kBatch];
  mmsghdr messages[kBatch];
  for (long taken = 0; taken < limit;) {
    const unsigned count = static_cast<unsigned>(std::min(kBatch, limit - taken));
    for (unsigned i = 0; i < count; ++i) {
      // Cleared before every receive: replies are decoded as if zero-padded.
      std::memset(slots[i].buffer, 0, sizeof slots[i].buffer);
      slots[i].source = {};
      slots[i].iov = {slots[i].buffer, sizeof slots[i].buffer};
      messages[i] = {};
      messages[i].msg_hdr.msg_name = &slots[i].source;
      messages[i].msg_hdr.msg_namelen = sizeof slots[i].source;
      messages[i].msg_hdr.msg_iov = &slots[i].iov;
      messages[i].msg_hdr.msg_iovlen = 1;
    }
    // MSG_TRUNC makes each length the datagram's real length, so an
    // oversized one is told rather than silently cut.
    const int received = ::recvmmsg(fd, messages, count, MSG_DONTWAIT | MSG_TRUNC, nullptr);
    if (received < 0) {
      const int error = errno;
      if (error == EAGAIN || error == EWOULDBLOCK) return;
      if (error == EINTR) continue;
      ReportReceiveFailure(call, error);
      return;
    }
    if (received == 0) return;
    call.received.fetch_add(static_cast<std::uint64_t>(received), std::memory_order_relaxed);
    for (int i = 0; i < received; ++i) {
      const std::size_t n = messages[i].msg_len;
      if ((messages[i].msg_hdr.msg_flags & MSG_TRUNC) != 0 || n > kReceiveBufferSize) {
        ReportReceiveFailure(call, EMSGSIZE);
      } else {
        HandleDatagram(call, Bytes(slots[i].buffer, n), slots[i].source);
      }
    }
    taken += received;
    if (static_cast<unsigned>(received) < count) return;  // the queue is empty
  }
}

// What a stopping worker still takes from the queue: replies that arrived
// just before the stop count, but a sender flooding the socket must not
// hold the exchange up.
constexpr long kStopDrain = 4 * kBatch;

}  // namespace

void ReceiveWorker(CallState& call, int fd, std::stop_token stop) {
  TraceDebug("Worker: Running\n");
  // The stop request reaches the poll below as a readable event.
  Event stopEvent;
  std::stop_callback onStop(stop, [&stopEvent] { stopEvent.Signal(); });
  if (!stopEvent.Valid()) {
    TraceDebug("Worker: Thread says bye, %d\n", -1);
    return;
  }
  bool socketDead = false;  // poll called the descriptor invalid; waited on no more
  for (;;) {
    // Sleep until a datagram or the stop request arrives: no polling loop.
    pollfd fds[2] = {{stopEvent.Fd(), POLLIN, 0}, {socketDead ? -1 : fd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno != EINTR) ::usleep(1000);  // out of memory: try again shortly
      continue;
    }
    if ((fds[1].revents & POLLNVAL) != 0) {
      socketDead = true;
    } else if (fds[1].revents != 0) {
      // A batch at a time, so a stop is still seen while datagrams keep coming.
      Drain(call, fd, kBatch);
    }
    if ((fds[0].revents & POLLIN) != 0 || stop.stop_requested()) {
      if (!socketDead) Drain(call, fd, kStopDrain);
      break;
    }
  }
  TraceDebug("Worker: Thread says bye, %d\n", 0);
}

}  // namespace qm
