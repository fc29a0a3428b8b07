#include "engine/discovery.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/adapter_search.h"
#include "engine/exchange.h"
#include "base/trace.h"
#include "engine/message_log.h"
#include "base/udp_endpoint.h"
#include "protocol/codec.h"
#include "engine/app_context.h"

namespace qm {
namespace {

// Sends one broadcast query, logging it first when the message log is on.
void Broadcast(AppContext& ctx, int fd, Bytes query) {
  if (ctx.Log.enabled()) {
    ctx.Log.LogDatagram(LogDirection::Sent, DatagramLogText(query, kBroadcastSuffix));
  }
  UdpEndpoint::SendTo(fd, query, kBroadcastAddress, ReaderPort);
}

// Sends one query to one reader's address, logged like a broadcast.
void SendToReader(AppContext& ctx, int fd, Bytes query, const std::string& address) {
  if (ctx.Log.enabled()) {
    ctx.Log.LogDatagram(LogDirection::Sent, DatagramLogText(query, PeerSuffix(address)));
  }
  UdpEndpoint::SendTo(fd, query, address, ReaderPort);
}

constexpr int kSliceMs = 10;

// Whether datagrams wait on the socket for the receive worker.
bool RepliesQueued(int fd) {
  pollfd socket{fd, POLLIN, 0};
  return ::poll(&socket, 1, 0) > 0 && (socket.revents & POLLIN) != 0;
}

// Waits up to timeoutMs after one firmware query. Firmware replies signal
// nothing, so the wait runs its length, unless a caller that knows how many
// readers there are has them all. Returns 1 when the front end is closing,
// 2 when every expected reader is listed, 0 otherwise.
int WaitAfterFirmwareQuery(AppContext& ctx, int timeoutMs, int expected) {
  if (expected <= 0) return WaitFirst(*ctx.ReplyEvent, &ctx.Closing, timeoutMs) == 1 ? 1 : 0;
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
  for (;;) {
    if (ctx.DeviceList.Count() >= static_cast<std::size_t>(expected)) return 2;
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) return 0;
    const int result = WaitFirst(*ctx.ReplyEvent, &ctx.Closing,
                                 static_cast<int>(std::min<long long>(left, kSliceMs)));
    if (result == 1) return 1;
    if (result == 0) return 0;  // a stray configuration reply ends it, as it always has
  }
}

// One read-only query to every listed reader: broadcast once, then sent again
// every repeatMs to each reader that has not answered, until every reader
// has answered or maxMs have passed since the broadcast. Readers that answer
// late or lose a reply are still decoded; nobody waits for readers that
// already did. False when the front end is closing.
// Which of the table's answers a query waits for.
struct Answers {
  std::size_t (DeviceTable::*count)() const;
  std::vector<std::string> (DeviceTable::*missing)() const;
};
constexpr Answers kExtendedVersions{&DeviceTable::ExtendedVersionCount,
                                    &DeviceTable::WithoutExtendedVersion};
constexpr Answers kConfigurations{&DeviceTable::ConfiguredCount,
                                  &DeviceTable::WithoutConfiguration};

bool QueryEveryReader(AppContext& ctx, int fd, Bytes query, int maxMs, int repeatMs,
                      Answers answers) {
  const DeviceTable& table = ctx.DeviceList;
  auto allAnswered = [&] { return (table.*answers.count)() >= table.Count(); };
  auto unanswered = [&] { return (table.*answers.missing)(); };
  using namespace std::chrono;
  const auto sent = steady_clock::now();
  const auto deadline = sent + milliseconds(maxMs);
  auto nextRepeat = repeatMs > 0 ? sent + milliseconds(repeatMs) : deadline;
  Broadcast(ctx, fd, query);
  for (;;) {
    const auto now = steady_clock::now();
    if (now >= deadline) return true;
    if (now >= nextRepeat) {
      if (RepliesQueued(fd)) {
        // Answers are still waiting to be decoded: asking again now would
        // only add to them.
        nextRepeat = now + milliseconds(kSliceMs);
      } else {
        const std::vector<std::string> waiting = unanswered();
        if (waiting.empty()) return true;
        for (const std::string& address : waiting) SendToReader(ctx, fd, query, address);
        nextRepeat = now + milliseconds(repeatMs);
      }
    }
    const auto left = duration_cast<milliseconds>(std::min(deadline, nextRepeat) - now).count();
    const int result = WaitFirst(*ctx.ReplyEvent, &ctx.Closing,
                                 static_cast<int>(std::clamp<long long>(left, 1, kSliceMs)));
    if (result == 1) return false;
    if (allAnswered()) return true;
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

ExchangeResult DiscoverReaderDevices(AppContext* ctxPointer, std::string* errorText) {
  if (ctxPointer == nullptr || errorText == nullptr) return -1;
  AppContext& ctx = *ctxPointer;

  // No worker runs here: every exchange joins its own before it returns.
  ctx.DeviceList.Clear();
  ctx.Ui.ReadersCleared();

  const std::optional<std::string> local = SelectedAdapterAddress(ctx);
  if (!local) {
    *errorText = "Selected network not found";
    return 1;
  }

  ctx.ReplyEvent = Event::Named("ReceivedEvent");
  if (!ctx.ReplyEvent) {
    *errorText = "Could not create receive message event";
    return 4;
  }
  ctx.ReplyEvent->Reset();

  Exchange exchange(ctx);
  switch (exchange.Open(*local, "FindDevicesWorker")) {
    case Exchange::Opened::Done:
      break;
    case Exchange::Opened::SocketFailed:
      *errorText = "Create socket failed";
      return 5;
    case Exchange::Opened::BindFailed:
      *errorText = BindFailedText();
      return 6;
    case Exchange::Opened::WorkerFailed:
      *errorText = "Could not create worker thread for finding devices";
      return 7;
  }
  const int fd = exchange.Fd();

  PostActivity(ctx, "Finding Reader Devices for %s...", local->c_str());

  const ExchangeTiming timing = ctx.Timing;
  bool closing = false;
  for (int n = 0; n < timing.firmwareQuerySends && !closing; ++n) {
    Broadcast(ctx, fd, BuildFirmwareQuery(n));
    const int waited = WaitAfterFirmwareQuery(ctx, timing.firmwareWaitMs, timing.expectedReaders);
    closing = waited == 1;
    if (waited == 2) break;
  }

  std::size_t count = 0;
  if (!closing) {
    count = ctx.DeviceList.Count();
    if (count > 0) {
      PostActivity(ctx, "Getting Extended Version for devices...");
      closing = !QueryEveryReader(ctx, fd, BuildExtendedVersionQuery(),
                                  timing.extendedVersionWaitMs, timing.repeatMs,
                                  kExtendedVersions);
      if (!closing) {
        PostActivity(ctx, "Getting Configuration Version...");
        closing = !QueryEveryReader(ctx, fd, BuildConfigurationQuery(),
                                    timing.configurationWaitMs, timing.repeatMs, kConfigurations);
      }
    }
  }

  // The worker's last lines come before the summary.
  exchange.Close();
  // The window is going away: nobody would read the summary.
  if (!closing) {
    count = ctx.DeviceList.Count();
    PostActivity(ctx, "...Finished. Found %d %s\n", static_cast<int>(count),
                 count == 1 ? "device" : "devices");
    if (count == 0) {
      PostActivity(ctx,
                   "No reader answered: check that %s is the adapter on the readers' network, "
                   "that they are on its subnet, and that the firewall lets in UDP port %d",
                   local->c_str(), static_cast<int>(LocalPort));
    }
    if (const std::string incomplete = IncompleteText(ctx.DeviceList); !incomplete.empty()) {
      PostActivityText(ctx, incomplete);
    }
  }
  return 0;
}

void OnFindDevices(AppContext& ctx) {
  if (ctx.SelectedAdapterIndex == -1) {
    ctx.Ui.ShowMessage("Select a network adapter to use for searching", "No Network Selected",
                       MessageIcon::Error);
    return;
  }
  StartOperation(ctx, ctx.FindDevicesTask);
}

std::uint32_t FindReaderDevicesRoutine(void* context) {
  AppContext& ctx = *static_cast<AppContext*>(context);
  if (!BeginOperation(ctx, ctx.FindDevicesTask)) return 0;
  PostActivityText(ctx, " ");  // a blank line ahead of each search
  std::string errorText;
  const ExchangeResult result = DiscoverReaderDevices(&ctx, &errorText);
  if (result > 0) {
    ctx.Ui.ShowMessage(errorText, "Error", MessageIcon::Error);
  } else if (result < 0) {
    ctx.Ui.ShowMessage("Fatal Error", "Error", MessageIcon::Error);
  }
  FinishOperation(ctx, ctx.FindDevicesTask, Operation::FindDevices);
  return 0;
}

}  // namespace qm
