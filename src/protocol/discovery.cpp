// "Find Reader Devices": broadcasts the firmware query and lists every reader
// that answers, with its extended version and configuration.
#include <cstdio>
#include <string>

#include "adapters/adapter_search.h"
#include "logging/activity.h"
#include "logging/message_log.h"
#include "platform/udp_endpoint.h"
#include "protocol/codec.h"
#include "protocol/exchange.h"
#include "shell/app_context.h"
#include "shell/resource_ids.h"

namespace qm {
namespace {

constexpr const char* kBindFailedFormat =
    "Bind socket failed.  Another application is bound this UDP socket %d.\r\n\r\nFind and "
    "close that application and try again";

std::string BindFailedText() {
  char text[256];
  std::snprintf(text, sizeof text, kBindFailedFormat, static_cast<int>(LocalPort));
  return text;
}

// Empties the reader list and both parameter groups, as one unit so that a
// click on the list never sees rows without entries.
void ClearReaderDisplay(AppContext& ctx) {
  WindowPort& port = ctx.Port;
  port.RunOnUiThread([&] {
    port.ListDeleteAll(IDC_DEVICE_LIST);
    ctx.DeviceList.Clear();
    for (int control : {IDC_CUR_MAC, IDC_CUR_IP, IDC_CUR_SUBNET_BITS, IDC_CUR_GATEWAY}) {
      port.SetText(control, "");
    }
    for (int control : {IDC_CUR_AUTOIP, IDC_CUR_BOOTP, IDC_CUR_DHCP}) port.SetCheck(control, false);
    for (int control : {IDC_NEW_IP, IDC_NEW_SUBNET_BITS, IDC_NEW_GATEWAY}) {
      port.SetText(control, "");
    }
    for (int control : {IDC_NEW_AUTOIP, IDC_NEW_BOOTP, IDC_NEW_DHCP, IDC_CLEAR_GATEWAY}) {
      port.SetCheck(control, false);
    }
  });
}

// A worker of an earlier exchange must be gone before this one touches the
// table or the socket.
void EndPreviousWorker(AppContext& ctx) {
  if (!ctx.ReceiveTask.ThreadHandle.joinable()) return;
  RequestStop(ctx.ReceiveTask);
  JoinTask(ctx.ReceiveTask);
}

// Stops the worker and waits for it to end before the socket goes, so the
// socket is never closed under it.
void CloseEndpoint(AppContext& ctx, int fd) {
  RequestStop(ctx.ReceiveTask);
  JoinTask(ctx.ReceiveTask);
  UdpEndpoint::Close(fd);
  ctx.ReaderSocket = -1;
}

// Sends one broadcast query, logging it first when the message log is on.
void Broadcast(AppContext& ctx, int fd, Bytes query) {
  if (ctx.Log.enabled()) {
    ctx.Log.LogDatagram(LogDirection::Sent, DatagramLogText(query, kBroadcastSuffix));
  }
  UdpEndpoint::SendTo(fd, query, kBroadcastAddress, ReaderPort);
}

// Waits for a reply event; false when the window is closing.
bool WaitForReply(AppContext& ctx, int timeoutMs) {
  return WaitFirst(*ctx.ReplyEvent, &ctx.Closing, timeoutMs) != 1;
}

}  // namespace

ExchangeResult DiscoverReaderDevices(AppContext* ctxPointer, std::string* errorText) {
  if (ctxPointer == nullptr || errorText == nullptr) return -1;
  AppContext& ctx = *ctxPointer;

  EndPreviousWorker(ctx);
  ClearReaderDisplay(ctx);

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

  int fd = -1;
  if (UdpEndpoint::Open(fd) != 0) {
    *errorText = "Create socket failed";
    return 5;
  }
  UdpEndpoint::SetOptions(fd);
  if (UdpEndpoint::Bind(fd, *local, LocalPort) != 0) {
    UdpEndpoint::Close(fd);
    ctx.ReaderSocket = -1;
    *errorText = BindFailedText();
    return 6;
  }
  ctx.ReaderSocket = fd;

  InitTask(ctx.ReceiveTask, "FindDevicesWorker", ReceiveWorker, &ctx);
  if (!StartTask(ctx.ReceiveTask)) {
    UdpEndpoint::Close(fd);
    ctx.ReaderSocket = -1;
    *errorText = "Could not create worker thread for finding devices";
    return 7;
  }

  PostActivity(ctx, "Finding Reader Devices for %s...", local->c_str());

  const ExchangeTiming timing = ctx.Timing;
  bool closing = false;
  for (int n = 0; n < timing.firmwareQuerySends && !closing; ++n) {
    Broadcast(ctx, fd, BuildFirmwareQuery(n));
    closing = !WaitForReply(ctx, timing.firmwareWaitMs);
  }

  if (!closing) {
    std::size_t count = ctx.DeviceList.Count();
    if (count > 0) {
      PostActivity(ctx, "Getting Extended Version for devices...");
      Broadcast(ctx, fd, BuildExtendedVersionQuery());
      closing = !WaitForReply(ctx, timing.extendedVersionWaitMs);
      if (!closing) {
        PostActivity(ctx, "Getting Configuration Version...");
        Broadcast(ctx, fd, BuildConfigurationQuery());
        closing = !WaitForReply(ctx, timing.configurationWaitMs);
      }
      count = ctx.DeviceList.Count();
    }
    // The window is going away: nobody would read the summary.
    if (!closing) {
      PostActivity(ctx, "...Finished. Found %d %s\n", static_cast<int>(count),
                   count == 1 ? "device" : "devices");
    }
  }

  CloseEndpoint(ctx, fd);
  return 0;
}

void OnFindDevices(AppContext& ctx) {
  if (ctx.SelectedAdapterIndex == -1) {
    ctx.Port.MessageBox("Select a network adapter to use for searching", "No Network Selected",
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
    ctx.Port.MessageBox(errorText, "Error", MessageIcon::Error);
  } else if (result < 0) {
    ctx.Port.MessageBox("Fatal Error", "Error", MessageIcon::Error);
  }
  FinishOperation(ctx, ctx.FindDevicesTask, IDC_FIND_DEVICES);
  return 0;
}

}  // namespace qm
