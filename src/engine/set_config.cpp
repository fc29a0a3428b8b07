// "Set Network Configuration": sends the validated parameters to one reader,
// waits for its answer and lists the readers again.
#include "engine/set_config.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/discovery.h"
#include "engine/exchange.h"
#include "base/trace.h"
#include "engine/message_log.h"
#include "engine/address_checks.h"
#include "engine/current_params.h"
#include "engine/validation.h"
#include "base/udp_endpoint.h"
#include "protocol/codec.h"
#include "engine/app_context.h"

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
  ++ctx.SetRequestsSent;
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

// The reason as a sentence of its own.
std::string Sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text + ".";
}

// Whether the request may go out: it must reach only the chosen reader, and
// the user confirms a configuration that could strand the reader or give it
// an address that another reader already has. False after telling the user
// why not.
bool MayChange(AppContext& ctx, const NewNetworkParameters& params) {
  const DeviceEntry& target = params.TargetDevice;
  if (target.SharedAddress && Unicast(params)) {
    ShowError(ctx, "Reader " + ReaderName(target) +
                       " shares its address with another reader, so "
                       "a request sent to that address could change either of them. Give it a new "
                       "IP Address alone first: that is sent by its MAC address.");
    return false;
  }
  const std::vector<DeviceEntry> readers = ctx.DeviceList.Entries();
  const std::vector<AddressQuestion> questions =
      QuestionReaddressing(ReaddressRequestOf(params), target, readers);
  if (questions.empty()) return true;
  const std::string address = DottedQuad(params.AddressBytes);
  if (questions.size() == 1 && questions[0].problem == AddressProblem::InUseByReader) {
    const DeviceEntry& other = *questions[0].other;
    const std::string question = "Reader " + ReaderName(other) + " already uses address " +
                                 address +
                                 ". Two readers with one address cannot be told "
                                 "apart.\n\nSet reader " +
                                 ReaderName(target) + " to " + address + " anyway?";
    if (!ctx.Ui.Confirm(question, "Address In Use")) {
      PostActivity(ctx, "Set Network Configuration cancelled: %s is in use by reader %s",
                   address.c_str(), ReaderName(other).c_str());
      return false;
    }
    return true;
  }
  std::string question = questions.size() == 1
                             ? "There is a problem with the new configuration of reader "
                             : "There are problems with the new configuration of reader ";
  question += ReaderName(target) + ":\n";
  for (const AddressQuestion& q : questions) question += "\n" + Sentence(q.text);
  const bool strands = std::any_of(questions.begin(), questions.end(), [](const auto& q) {
    return q.problem == AddressProblem::NoHostAddress ||
           q.problem == AddressProblem::NetworkAddress ||
           q.problem == AddressProblem::SubnetBroadcast;
  });
  if (strands) {
    question += "\n\nA reader given an address that no host can have no longer answers a "
                "search, and only a reset at the reader brings it back.";
  }
  question += "\n\nSet reader " + ReaderName(target) + " to " + params.Summary + " anyway?";
  if (!ctx.Ui.Confirm(question, "Check The New Configuration")) {
    PostActivity(ctx, "Set Network Configuration cancelled: %s",
                 Sentence(questions[0].text).c_str());
    return false;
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
    if (now->SenderIpText != target.SenderIpText && !check.shared) {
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
  // Asked for an address another reader uses, and answering from it: taken.
  if (now->SharedAddress && !params.Automatic &&
      now->SenderIpText == DottedQuad(params.AddressBytes)) {
    return {true,
            "address " + now->SenderIpText +
                ", now shared with another reader (its configuration cannot be read while two "
                "readers answer from one address)",
            true};
  }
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
