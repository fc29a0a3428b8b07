#include "exchanges/discovery.h"

#include <chrono>
#include <functional>
#include <string>

#include "adapters/adapter_search.h"
#include "exchanges/exchange.h"
#include "logging/activity.h"
#include "logging/message_log.h"
#include "platform/udp_endpoint.h"
#include "protocol/codec.h"
#include "shell/app_context.h"

namespace qm {
namespace {

// Sends one broadcast query, logging it first when the message log is on.
void Broadcast(AppContext& ctx, int fd, Bytes query) {
  if (ctx.Log.enabled()) {
    ctx.Log.LogDatagram(LogDirection::Sent, DatagramLogText(query, kBroadcastSuffix));
  }
  UdpEndpoint::SendTo(fd, query, kBroadcastAddress, ReaderPort);
}

// Waits for a reply event; false when the front end is closing.
bool WaitForReply(AppContext& ctx, int timeoutMs) {
  return WaitFirst(*ctx.ReplyEvent, &ctx.Closing, timeoutMs) != 1;
}

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Waits up to maxMs for the replies to a query. Ends early once every listed
// reader has answered (answered() is true), or once replies came and then
// none for the quiet time: every reader that answers within the wait is
// decoded, and nobody waits for readers that already did. False when the
// front end is closing.
bool WaitForReplies(AppContext& ctx, int maxMs, const std::function<bool()>& answered,
                    bool endAtFirstReplyEvent = false) {
  using namespace std::chrono;
  const std::int64_t sent = Now();
  const auto deadline = steady_clock::now() + milliseconds(maxMs);
  const std::int64_t quiet = static_cast<std::int64_t>(ctx.Timing.quietMs) * 1'000'000;
  constexpr int kSliceMs = 10;
  for (;;) {
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) return true;
    const int result = WaitFirst(*ctx.ReplyEvent, &ctx.Closing,
                                 static_cast<int>(std::min<long long>(left, kSliceMs)));
    if (result == 1) return false;
    if (result == 0 && endAtFirstReplyEvent) return true;
    if (answered()) return true;
    const std::int64_t last = ctx.LastReplyTime.load();
    if (last > sent && Now() - last >= quiet) return true;
  }
}

}  // namespace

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
    closing = !WaitForReply(ctx, timing.firmwareWaitMs);
  }

  std::size_t count = 0;
  if (!closing) {
    count = ctx.DeviceList.Count();
    if (count > 0) {
      PostActivity(ctx, "Getting Extended Version for devices...");
      Broadcast(ctx, fd, BuildExtendedVersionQuery());
      closing = !WaitForReplies(ctx, timing.extendedVersionWaitMs, [&] {
        return ctx.DeviceList.ExtendedVersionCount() >= ctx.DeviceList.Count();
      });
      if (!closing) {
        PostActivity(ctx, "Getting Configuration Version...");
        Broadcast(ctx, fd, BuildConfigurationQuery());
        closing = !WaitForReplies(ctx, timing.configurationWaitMs, [&] {
          return ctx.DeviceList.ConfiguredCount() >= ctx.DeviceList.Count();
        });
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
