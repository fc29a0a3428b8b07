// "Set Network Configuration": sends the validated parameters to one reader,
// waits for its answer and lists the readers again.
#include "exchanges/set_config.h"

#include <cstdio>
#include <string>
#include <vector>

#include "exchanges/discovery.h"
#include "exchanges/exchange.h"
#include "logging/activity.h"
#include "logging/message_log.h"
#include "params/current_params.h"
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

bool Unicast(const NewNetworkParameters& params) {
  return params.GatewayGiven || params.SubnetGiven;
}

// "00-1A-2B-3C-4D-5E (10.0.0.5)"
std::string ReaderName(const DeviceEntry& reader) {
  std::string name = reader.MacText;
  name += " (";
  name += reader.SenderIpText;
  name += ")";
  return name;
}

// Whether the request may go out: it must reach only the chosen reader, and
// the user confirms an address that another reader already has. False after
// telling the user why not.
bool MayChange(AppContext& ctx, const NewNetworkParameters& params) {
  const DeviceEntry& target = params.TargetDevice;
  if (target.SharedAddress && Unicast(params)) {
    ShowError(ctx, "Reader " + ReaderName(target) +
                       " shares its address with another reader, so "
                       "a request sent to that address could change either of them. Give it a new "
                       "IP Address alone first: that is sent by its MAC address.");
    return false;
  }
  if (const std::optional<DeviceEntry> other = ReaderUsingNewAddress(ctx, params)) {
    const std::string address = DottedQuad(params.AddressBytes);
    const std::string question = "Reader " + ReaderName(*other) + " already uses address " +
                                 address +
                                 ". Two readers with one address cannot be told "
                                 "apart.\n\nSet reader " +
                                 ReaderName(target) + " to " + address + " anyway?";
    if (!ctx.Ui.Confirm(question, "Address In Use")) {
      PostActivity(ctx, "Set Network Configuration cancelled: %s is in use by reader %s",
                   address.c_str(), ReaderName(*other).c_str());
      return false;
    }
  }
  return true;
}

// After the search: the front end shows the changed reader, and a line or a
// box says whether it took the change.
void ReportChange(AppContext& ctx, const NewNetworkParameters& params) {
  const DeviceEntry& target = params.TargetDevice;
  SetOutcome outcome;
  std::optional<DeviceEntry> now;
  const std::vector<DeviceEntry> readers = ctx.DeviceList.Entries();
  for (std::size_t i = 0; i < readers.size(); ++i) {
    if (readers[i].MacText == target.MacText) {
      outcome.row = static_cast<int>(i);
      now = readers[i];
      break;
    }
  }
  const ChangeCheck check = CheckChange(params, now);
  outcome.changed = check.changed;
  if (now) outcome.shown = CurrentParametersOf(*now);
  if (check.changed) {
    outcome.message = "Reader " + target.MacText + " took the new configuration: " + check.detail;
    if (now->SenderIpText != target.SenderIpText) {
      outcome.message += "; it answers from " + now->SenderIpText;
    }
    PostActivityText(ctx, outcome.message);
  } else {
    outcome.message =
        "Reader " + ReaderName(target) + " did not take the change: " + check.detail + ".";
    if (!now) outcome.message += " It may still be restarting: search again in a few seconds.";
  }
  ctx.Ui.SetChecked(outcome);
}

}  // namespace

ChangeCheck CheckChange(const NewNetworkParameters& params, const std::optional<DeviceEntry>& now) {
  if (!now) return {false, "it did not answer the discovery after the change"};
  if (now->SharedAddress) {
    return {false, "it now shares address " + now->SenderIpText +
                       " with another reader, so its configuration cannot be told apart"};
  }
  if (!HasConfiguration(*now)) {
    return {false, "it did not send its configuration after the change"};
  }
  bool same = now->ConfigIpBytes == params.AddressBytes;
  // Only the unicast form carries subnet bits and gateway.
  if (Unicast(params)) {
    same = same && now->ConfigSubnetBits == params.SubnetBits &&
           now->ConfigGatewayBytes == params.GatewayBytes;
  }
  const std::string reported = ConfigurationText(*now);
  return {same, same ? reported : "it reports " + reported};
}

std::optional<DeviceEntry> ReaderUsingNewAddress(AppContext& ctx,
                                                 const NewNetworkParameters& params) {
  if (DecodeModeAddress(params.AddressBytes)) return std::nullopt;
  const std::string address = DottedQuad(params.AddressBytes);
  const DeviceEntry& target = params.TargetDevice;
  for (const DeviceEntry& reader : ctx.DeviceList.Entries()) {
    if (reader.MacText == target.MacText && reader.SenderIpText == target.SenderIpText) continue;
    const bool configured = HasConfiguration(reader) && !DecodeModeAddress(reader.ConfigIpBytes) &&
                            reader.ConfigIpBytes == params.AddressBytes;
    if (reader.SenderIpText == address || configured) return reader;
  }
  return std::nullopt;
}

void ApplyNetworkConfiguration(AppContext& ctx, const NewNetworkParameters& params) {
  ctx.ReplyEvent = Event::Named("ReceivedEvent");
  if (!ctx.ReplyEvent) return ReportAndFinish(ctx, "Could not create stop event");
  ctx.ReplyEvent->Reset();

  // The unicast form carries gateway and subnet bits; the broadcast form
  // finds the reader by its MAC when its address may be unreachable.
  const bool unicast = Unicast(params);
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
    } else if (!ctx.IsClosing()) {
      ReportChange(ctx, params);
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
  if (!MayChange(ctx, *params)) {
    Finish(ctx);
    return 0;
  }
  ApplyNetworkConfiguration(ctx, *params);
  return 0;
}

}  // namespace qm
