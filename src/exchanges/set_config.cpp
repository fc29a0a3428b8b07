// "Set Network Configuration": sends the validated parameters to one reader,
// waits for its answer and lists the readers again.
#include "exchanges/set_config.h"

#include <cstdio>
#include <string>

#include "exchanges/discovery.h"
#include "exchanges/exchange.h"
#include "logging/activity.h"
#include "logging/message_log.h"
#include "params/validation.h"
#include "platform/udp_endpoint.h"
#include "protocol/codec.h"
#include "shell/app_context.h"

namespace qm {
namespace {

void ShowError(AppContext& ctx, const std::string& text) {
  ctx.Ui.ShowMessage(text, "Error", MessageIcon::Error);
}

void Finish(AppContext& ctx) {
  FinishOperation(ctx, ctx.SetConfigurationTask, Operation::SetConfiguration);
}

void ReportAndFinish(AppContext& ctx, const std::string& text) {
  ShowError(ctx, text);
  Finish(ctx);
}

// Sends the request once, logging it first when the message log is on.
void SendRequest(AppContext& ctx, int fd, Bytes request, const std::string& destination,
                 bool unicast) {
  if (ctx.Log.enabled()) {
    const std::string suffix = unicast ? PeerSuffix(destination) : std::string(kBroadcastSuffix);
    ctx.Log.LogDatagram(LogDirection::Sent, DatagramLogText(request, suffix));
  }
  UdpEndpoint::SendTo(fd, request, destination, ReaderPort);
}

}  // namespace

void ApplyNetworkConfiguration(AppContext& ctx, const NewNetworkParameters& params) {
  ctx.ReplyEvent = Event::Named("ReceivedEvent");
  if (!ctx.ReplyEvent) return ReportAndFinish(ctx, "Could not create stop event");
  ctx.ReplyEvent->Reset();

  // The unicast form carries gateway and subnet bits; the broadcast form
  // finds the reader by its MAC when its address may be unreachable.
  const bool unicast = params.GatewayGiven || params.SubnetGiven;
  const std::string destination =
      unicast ? params.TargetDevice.SenderIpText : std::string(kBroadcastAddress);

  int waited = -1;
  {
    Exchange exchange(ctx);
    switch (exchange.Open(params.LocalAddressText, "SetIpAddressWorker")) {
      case Exchange::Opened::Done:
        break;
      case Exchange::Opened::SocketFailed:
        return ReportAndFinish(ctx, "Create socket failed");
      case Exchange::Opened::BindFailed:
        return ReportAndFinish(ctx, BindFailedText());
      case Exchange::Opened::WorkerFailed:
        return ReportAndFinish(ctx, "Could not create worker thread");
    }
    const int fd = exchange.Fd();

    if (unicast) {
      const auto request =
          BuildSetConfigurationRequest(params.AddressBytes, params.SubnetBits, params.GatewayBytes);
      SendRequest(ctx, fd, request, destination, true);
    } else {
      const auto& mac = params.TargetDevice.MacBytes;
      const auto request = BuildIpSetupRequest(params.AddressBytes, mac[4], mac[5]);
      SendRequest(ctx, fd, request, destination, false);
    }

    // Names the reader too: the local address alone does not say which one.
    PostActivity(ctx, "Setting Network Configuration to %s on reader %s (%s)",
                 params.Summary.c_str(), params.TargetDevice.SenderIpText.c_str(),
                 params.TargetDevice.MacText.c_str());

    waited = WaitFirst(*ctx.ReplyEvent, &ctx.Closing, ctx.Timing.setReplyWaitMs);
    if (waited < 0) {
      TraceDebug("Set IP Address Timeout\n");
      PostActivity(ctx, "Set Network Configuration Timeout.");
    }
  }  // the worker stops and the socket closes here

  // Show the readers as they are now, unless the window is closing.
  if (waited != 1 && !ctx.IsClosing()) {
    std::string errorText;
    const ExchangeResult result = DiscoverReaderDevices(&ctx, &errorText);
    if (result > 0) {
      ShowError(ctx, errorText);
    } else if (result < 0) {
      ShowError(ctx, "Fatal Error");
    }
  }
  Finish(ctx);
}

void OnSetConfig(AppContext& ctx) { StartOperation(ctx, ctx.SetConfigurationTask); }

std::uint32_t SetNetworkConfigurationRoutine(void* context) {
  AppContext& ctx = *static_cast<AppContext*>(context);
  if (!BeginOperation(ctx, ctx.SetConfigurationTask)) return 0;
  // On failure the validation has shown its box and finished the operation.
  const std::optional<NewNetworkParameters> params = ReadNewNetworkParameters(ctx);
  if (!params) return 0;
  ApplyNetworkConfiguration(ctx, *params);
  return 0;
}

}  // namespace qm
