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

#include "base/trace.h"
#include "protocol/codec.h"
#include "protocol/device_table.h"
#include "engine/app_context.h"

namespace qm {
namespace {

void ReportReceiveFailure(AppContext& ctx, int error) {
  TraceDebug("Worker: recvfrom() failed with error %d\n", error);
  PostActivity(ctx, "Worker: recvfrom() failed with error %d", error);
}

// "A and B", "A, B and C".
std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

void AddReaderRow(AppContext& ctx, const DeviceEntry& entry) {
  // This worker is the table's only writer while it runs, so rows reach the
  // front end in the table's order.
  std::vector<int> sharing;
  const auto row = ctx.DeviceList.AppendIfNew(entry, &sharing);
  if (!row) return;
  if (sharing.empty()) {
    ctx.Ui.ReaderFound(*row, entry);
  } else {
    // A duplicate address: every reader at it is marked, and what came from
    // it before is withdrawn, since it may have come from either.
    std::vector<std::string> macs;
    for (const int other : sharing) {
      if (const auto earlier = ctx.DeviceList.At(other)) {
        ctx.Ui.ReaderUpdated(other, *earlier, ReaderChange::SharedAddress);
        macs.push_back(earlier->MacText);
      }
    }
    macs.push_back(entry.MacText);
    const auto added = ctx.DeviceList.At(*row);
    ctx.Ui.ReaderFound(*row, added ? *added : entry);
    PostActivity(ctx,
                 "Readers %s share address %s: their extended versions and configurations "
                 "cannot be told apart and are not shown",
                 JoinNames(macs).c_str(), entry.SenderIpText.c_str());
  }
}

// One datagram of n bytes (n may be 0) from source.
void HandleDatagram(AppContext& ctx, Bytes datagram, const sockaddr_in& source) {
  char address[100] = {};
  if (inet_ntop(AF_INET, &source.sin_addr, address, sizeof address) == nullptr) address[0] = '\0';
  const std::string sender = address;
  const int n = static_cast<int>(datagram.size());

  if (datagram.size() < 4) {
    // Too short to have a type: reported raw, never logged.
    const std::string hex = HexText(datagram);
    TraceDebug("Worker: Received Message: %s\n", hex.c_str());
    PostActivity(ctx, "Worker: Received Msg:%s", hex.c_str());
    return;
  }

  if (ctx.Log.enabled()) {
    ctx.Log.LogDatagram(LogDirection::Received, DatagramLogText(datagram, PeerSuffix(sender)));
  }

  const bool listed = MessageTypeOf(datagram) == FirmwareResponse &&
                      ctx.DeviceList.Contains(sender, FirmwareMac(datagram));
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
      PostActivity(ctx, "Received Firmware Response from %s", from);
      AddReaderRow(ctx, entry);
      break;
    }
    case DatagramKind::ExtendedVersionQueryEcho:
      TraceDebug("Worker: Received 0xF4 Command: Len:%d From:%s Data:%s\n", n, from, data);
      break;
    case DatagramKind::ExtendedVersion: {
      // A reader that answers a repeated query twice is listed and reported
      // once; its datagrams are still traced and logged.
      bool repeated = false;
      if (datagram.size() == kExtendedVersionResponseLength) {
        if (const auto updated = ctx.DeviceList.ApplyExtendedVersion(sender, datagram, &repeated)) {
          ctx.Ui.ReaderUpdated(updated->first, updated->second, ReaderChange::ExtendedVersion);
        }
      }
      TraceDebug("Worker: Received 0xF5: Len:%d From:%s Data:%s\n", n, from, data);
      if (!repeated) PostActivity(ctx, "Received Extended Version Response from %s", from);
      break;
    }
    case DatagramKind::ConfigurationQueryEcho:
      TraceDebug("Worker: Received 0xF8 Command: Len:%d From:%s Data:%s\n", n, from, data);
      break;
    case DatagramKind::Configuration: {
      bool repeated = false;
      if (const auto updated = ctx.DeviceList.ApplyConfiguration(sender, datagram, &repeated)) {
        ctx.Ui.ReaderUpdated(updated->first, updated->second, ReaderChange::Configuration);
      }
      TraceDebug("Worker: Received 0xF9 Command: Len:%d From:%s Data:%s\n", n, from, data);
      if (!repeated) PostActivity(ctx, "Received Configuration Response from %s", from);
      if (ctx.ReplyEvent) ctx.ReplyEvent->Signal();
      break;
    }
    case DatagramKind::IpSetupEcho:
      TraceDebug("Worker: Received 0xFC Command: Len:%d From:%s Data:%s\n", n, from, data);
      PostActivity(ctx, "Worker: Received 0xFC Command: Len:%d from: %s", n, from);
      break;
    case DatagramKind::SetConfigurationReply:
      TraceDebug("Worker: Received 0xFB Response: Len:%d From:%s Data:%s\n", n, from, data);
      PostActivity(ctx, "Received Set Network Configuration Response from %s", from);
      if (ctx.ReplyEvent) ctx.ReplyEvent->Signal();
      break;
    case DatagramKind::Raw:  // cannot happen at 4 bytes or more; reported like any other
    case DatagramKind::Other:
      TraceDebug("Worker: Random Received Message: %s\n", data);
      PostActivity(ctx, "Worker: Received Msg:%s", data);
      break;
    case DatagramKind::IgnoredFirmware:
      break;
  }
}

constexpr long kBatch = 64;

// Receives and handles datagrams without blocking until the queue is empty,
// a receive fails, or limit datagrams were taken. Up to a batch is taken with
// one recvmmsg call, and the batch's trace lines go out in one write.
void Drain(AppContext& ctx, int fd, long limit) {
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
      ReportReceiveFailure(ctx, error);
      return;
    }
    if (received == 0) return;
    for (int i = 0; i < received; ++i) {
      const std::size_t n = messages[i].msg_len;
      if ((messages[i].msg_hdr.msg_flags & MSG_TRUNC) != 0 || n > kReceiveBufferSize) {
        ReportReceiveFailure(ctx, EMSGSIZE);
      } else {
        HandleDatagram(ctx, Bytes(slots[i].buffer, n), slots[i].source);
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

std::uint32_t ReceiveWorker(void* context) {
  auto& ctx = *static_cast<AppContext*>(context);
  WorkerTask& task = ctx.ReceiveTask;
  task.Running = true;
  TraceDebug("Worker: Running\n");

  const std::shared_ptr<Event> stop = task.StopEvent;
  int waitResult = 0;
  int deadFd = -1;  // a descriptor poll called invalid; waited on no more
  for (;;) {
    if (!task.Running) {
      TraceDebug("Thread: stopped\n");
      return 0;
    }
    if (!stop) break;

    int fd = ctx.ReaderSocket.load();
    if (fd == deadFd) fd = -1;
    // Sleep until a datagram or the stop request arrives: no polling loop.
    pollfd fds[2] = {{stop->Fd(), POLLIN, 0}, {fd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno != EINTR) ::usleep(1000);  // out of memory: try again shortly
      continue;
    }
    if ((fds[1].revents & POLLNVAL) != 0) {
      deadFd = fd;
      fd = -1;
    } else if (fds[1].revents != 0) {
      // A batch at a time, so a stop is still seen while datagrams keep coming.
      Drain(ctx, fd, kBatch);
    }
    if ((fds[0].revents & POLLIN) != 0) {
      const WaitResult result = stop->Wait(0);
      if (result != WaitResult::Timeout) {
        Drain(ctx, fd, kStopDrain);
        waitResult = result == WaitResult::Signaled ? 0 : -1;
        break;
      }
    }
  }
  TraceDebug("Worker: Thread says bye, %d\n", waitResult);
  task.Running = false;
  return 0;
}

}  // namespace qm
