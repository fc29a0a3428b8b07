// "Set Network Configuration": sends validated requests to readers, waits for
// their answers, lists the readers again and checks each change; and the
// checks and questions a front end puts before a change goes out.
#include "engine/change.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/trace.h"
#include "base/udp_endpoint.h"
#include "engine/address_checks.h"
#include "engine/call_state.h"
#include "engine/change_decision.h"
#include "engine/discovery.h"
#include "engine/exchange.h"
#include "engine/message_log.h"
#include "protocol/codec.h"

namespace qm {
namespace {

// "00-1A-2B-3C-4D-5E (10.0.0.5)"
std::string ReaderName(const DeviceEntry& reader) {
  return reader.MacText + " (" + reader.SenderIpText + ")";
}

// Every address that reports this MAC, each once, first (when given) first.
std::vector<std::string> AddressesWithMac(const std::string& mac,
                                          std::span<const DeviceEntry> readers,
                                          std::string first = {}) {
  std::vector<std::string> addresses;
  if (!first.empty()) addresses.push_back(std::move(first));
  for (const DeviceEntry& reader : readers) {
    if (reader.MacText == mac &&
        std::find(addresses.begin(), addresses.end(), reader.SenderIpText) == addresses.end()) {
      addresses.push_back(reader.SenderIpText);
    }
  }
  return addresses;
}

// The reason as a sentence of its own.
std::string Sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text + ".";
}

// Sends one request, logging it first when the message log is on. 0, or the
// errno of a send the system refused.
int SendRequest(CallState& call, int fd, const ChangeRequest& request) {
  const ChangeDatagram datagram = DatagramFor(request);
  const std::vector<std::uint8_t>& bytes = datagram.bytes;
  const std::string& destination = datagram.destination;
  if (call.log.enabled()) {
    const std::string suffix =
        datagram.unicast() ? PeerSuffix(destination) : std::string(kBroadcastSuffix);
    call.log.LogDatagram(LogDirection::Sent, DatagramLogText(bytes, suffix));
  }
  return UdpEndpoint::SendTo(fd, bytes, destination, ReaderPort);
}

// Who may answer a request: the reader at its address, and after the
// broadcast form, which may move it at once, the reader at its new address.
std::vector<std::string> SetReplySenders(const ChangeRequest& request) {
  std::vector<std::string> senders{request.TargetDevice.SenderIpText};
  if (!IsUnicast(request) && !request.Automatic) {
    const std::string now = DottedQuad(request.AddressBytes);
    if (now != senders.front()) senders.push_back(now);
  }
  return senders;
}

// What the search after the change shows of one request's reader.
void CheckAgainst(CallState& call, const ChangeRequest& request,
                  const std::vector<DeviceEntry>& readers, ChangeOutcome& outcome) {
  const DeviceEntry& target = request.TargetDevice;
  // A MAC that answers from several addresses proves nothing: a host that
  // claims it can answer with whatever values the request set.
  const std::vector<std::string> claimants = AddressesWithMac(target.MacText, readers);
  if (claimants.size() > 1) {
    outcome.status = ChangeOutcome::Status::NotConfirmed;
    outcome.claimants = claimants;
    outcome.detail = "MAC address " + target.MacText + " now answers from " +
                     JoinNames(claimants) +
                     ", so whether the reader took the change cannot be told";
    PostActivity(call.progress,
                 "The change to reader %s is not confirmed: its MAC address now answers from "
                 "%s, so whether the reader took it cannot be told",
                 target.MacText.c_str(), JoinNames(claimants).c_str());
    return;
  }
  if (const auto row = FindChangedReader(request, readers)) {
    outcome.row = *row;
    outcome.now = readers[static_cast<std::size_t>(*row)];
  }
  const ChangeCheck check = CheckChange(request, outcome.now);
  outcome.detail = check.detail;
  outcome.shared = check.shared;
  if (!outcome.now) {
    outcome.status = ChangeOutcome::Status::NotAnswering;
  } else if (!check.changed) {
    outcome.status = ChangeOutcome::Status::NotTaken;
  } else {
    outcome.status = ChangeOutcome::Status::Taken;
    std::string line = "Reader " + target.MacText + " took the new configuration: " + check.detail;
    if (outcome.now->SenderIpText != target.SenderIpText && !check.shared) {
      line += "; it answers from " + outcome.now->SenderIpText;
    }
    PostActivityText(call.progress, line);
  }
}

}  // namespace

std::vector<std::string> Differences(const ChangeRequest& request, const DeviceEntry& now) {
  std::vector<std::string> differ;
  if (now.SharedAddress || !HasConfiguration(now)) return differ;
  if (now.ConfigIpBytes != request.AddressBytes) differ.push_back("ip");
  // Only the unicast form carries subnet bits and gateway.
  if (IsUnicast(request)) {
    if (now.ConfigSubnetBits != request.SubnetBits) differ.push_back("subnet_bits");
    if (now.ConfigGatewayBytes != request.GatewayBytes) differ.push_back("gateway");
  }
  return differ;
}

ChangeCheck CheckChange(const ChangeRequest& request, const std::optional<DeviceEntry>& now) {
  if (!now) return {false, "it did not answer the discovery after the change"};
  // Asked for an address another reader uses, and answering from it: taken.
  if (now->SharedAddress && !request.Automatic &&
      now->SenderIpText == DottedQuad(request.AddressBytes)) {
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
  const bool same = Differences(request, *now).empty();
  const std::string reported = ConfigurationText(*now);
  return {same, same ? reported : "it reports " + reported};
}

std::optional<std::string> ChangeRefusal(const ChangeRequest& request,
                                         std::span<const DeviceEntry> readers) {
  const DeviceEntry& target = request.TargetDevice;
  // Every address that reports the reader's MAC, its own first.
  const std::vector<std::string> claimants =
      AddressesWithMac(target.MacText, readers, target.SenderIpText);
  // The other readers whose MAC ends like this one's: the broadcast form
  // would reach them too.
  std::vector<std::string> alike;
  for (const DeviceEntry& other : readers) {
    if (other.MacText != target.MacText && other.MacBytes[4] == target.MacBytes[4] &&
        other.MacBytes[5] == target.MacBytes[5]) {
      alike.push_back(ReaderName(other));
    }
  }
  if (claimants.size() > 1) {
    return "MAC address " + target.MacText + " answers from " + JoinNames(claimants) +
           ", so it cannot be told which of them is the reader, and a change could reach the "
           "wrong one. Take the device that answers for the reader off the network, or give "
           "the clone its own MAC address, and search again.";
  }
  if (!IsUnicast(request) && target.FoundByRange) {
    return "Reader " + ReaderName(target) +
           " was found only by asking its address (it answered no broadcast, as a reader "
           "behind a router does), and a new IP Address alone is broadcast by its MAC address, "
           "which does not cross a router. Give subnet bits or a gateway as well: the change is "
           "then sent to the reader's own address.";
  }
  if (!IsUnicast(request) && !alike.empty()) {
    return "Reader " + ReaderName(target) +
           " cannot be sent a new IP Address alone: that request is broadcast and names the "
           "reader by the last two bytes of its MAC address, and reader" +
           (alike.size() > 1 ? "s " : " ") + JoinNames(alike) +
           (alike.size() > 1 ? " end" : " ends") +
           " in the same two bytes, so " + (alike.size() > 1 ? "they" : "it") +
           " would take it too. Give subnet bits or a gateway as well: the change is then sent "
           "to the reader's own address.";
  }
  if (target.SharedAddress && IsUnicast(request)) {
    return "Reader " + ReaderName(target) +
           " shares its address with another reader, so "
           "a request sent to that address could change either of them. Give it a new "
           "IP Address alone first: that is sent by its MAC address.";
  }
  return std::nullopt;
}

std::optional<int> FindChangedReader(const ChangeRequest& request,
                                     std::span<const DeviceEntry> readers) {
  const DeviceEntry& target = request.TargetDevice;
  const std::string newAddress = request.Automatic ? std::string() : DottedQuad(request.AddressBytes);
  std::optional<int> atNew;
  std::optional<int> atOld;
  std::optional<int> only;
  int withMac = 0;
  for (std::size_t i = 0; i < readers.size(); ++i) {
    const DeviceEntry& r = readers[i];
    if (r.MacText != target.MacText) continue;
    ++withMac;
    only = static_cast<int>(i);
    if (!atNew && !newAddress.empty() && r.SenderIpText == newAddress) atNew = static_cast<int>(i);
    if (!atOld && r.SenderIpText == target.SenderIpText) atOld = static_cast<int>(i);
  }
  // Another host with its MAC: neither address can be said to be the reader.
  if (withMac > 1) return std::nullopt;
  if (atNew) return atNew;
  if (atOld) return atOld;
  // Moved where nobody can say in advance (an automatic mode).
  if (request.Automatic) return only;
  return std::nullopt;
}

ChangeQuestion QuestionBox(const ChangeRequest& request, std::span<const AddressQuestion> questions) {
  const DeviceEntry& target = request.TargetDevice;
  const std::string address = DottedQuad(request.AddressBytes);
  ChangeQuestion asked;
  if (questions.size() == 1 && questions[0].problem == AddressProblem::InUseByReader) {
    const DeviceEntry& other = *questions[0].other;
    asked.text = "Reader " + ReaderName(other) + " already uses address " + address +
                 ". Two readers with one address cannot be told "
                 "apart.\n\nSet reader " +
                 ReaderName(target) + " to " + address + " anyway?";
    asked.caption = "Address In Use";
    asked.cancelledLine = "Set Network Configuration cancelled: " + address +
                          " is in use by reader " + ReaderName(other);
    return asked;
  }
  std::string text = questions.size() == 1
                         ? "There is a problem with the new configuration of reader "
                         : "There are problems with the new configuration of reader ";
  text += ReaderName(target) + ":\n";
  for (const AddressQuestion& q : questions) text += "\n" + Sentence(q.text);
  const bool strands = std::any_of(questions.begin(), questions.end(), [](const auto& q) {
    return q.problem == AddressProblem::NoHostAddress ||
           q.problem == AddressProblem::NetworkAddress ||
           q.problem == AddressProblem::SubnetBroadcast;
  });
  if (strands) {
    text += "\n\nA reader given an address that no host can have no longer answers a "
            "search, and only a reset at the reader brings it back.";
  }
  text += "\n\nSet reader " + ReaderName(target) + " to " + request.Summary + " anyway?";
  asked.text = std::move(text);
  asked.caption = "Check The New Configuration";
  asked.cancelledLine = "Set Network Configuration cancelled: " + Sentence(questions[0].text);
  return asked;
}

std::optional<ChangeQuestion> ChangeQuestionFor(const ChangeRequest& request,
                                                std::span<const DeviceEntry> readers) {
  const std::vector<AddressQuestion> questions =
      QuestionReaddressing(ReaddressRequestOf(request), request.TargetDevice, readers);
  if (questions.empty()) return std::nullopt;
  return QuestionBox(request, questions);
}

std::string NotConfirmedText(const ChangeRequest& request, const ChangeOutcome& outcome) {
  return "The change to reader " + ReaderName(request.TargetDevice) +
         " is not confirmed: its MAC address now answers from " + JoinNames(outcome.claimants) +
         ", so whether the reader took it cannot be told. Take the device that answers for the "
         "reader off the network and search again.";
}

std::string NotTakenText(const ChangeRequest& request, const ChangeOutcome& outcome) {
  std::string text = "Reader " + ReaderName(request.TargetDevice) +
                     " did not take the change: " + outcome.detail + ".";
  if (!outcome.now) text += " It may still be restarting: search again in a few seconds.";
  return text;
}

ChangeResult RunChange(CallState& call, std::span<const ChangeRequest> requests) {
  ChangeResult result;
  result.outcomes.resize(requests.size());
  if (requests.empty()) return result;
  auto fail = [&result](ServiceError::Kind kind, std::string text) {
    result.error = ServiceError{kind, std::move(text)};
    return result;
  };
  if (!call.replies.Valid() || !call.setReplies.Valid()) {
    return fail(ServiceError::Kind::Event, "Could not create stop event");
  }
  call.replies.Reset();
  call.setReplies.Reset();
  // The table still holds the last search: no reply during the set waits
  // may change what it says of a reader.
  call.table.AcceptNoReplies();
  const std::string local = requests.front().LocalAddressText;

  {
    Exchange exchange(call);
    result.error = OpenFailure(exchange.Open(local), "Could not create worker thread");
    if (result.error) return result;
    AdapterWatch watch(local);
    for (std::size_t i = 0; i < requests.size() && !call.Stopped(); ++i) {
      const ChangeRequest& request = requests[i];
      ChangeOutcome& outcome = result.outcomes[i];
      call.setReplies.Reset();
      call.ExpectSetReplyFrom(SetReplySenders(request));
      if (const int error = SendRequest(call, exchange.Fd(), request); error != 0) {
        // Nothing went out: said so, never counted as sent.
        outcome.status = ChangeOutcome::Status::SendFailed;
        outcome.sendFailure = std::strerror(error);
        outcome.detail = "the request could not be sent: " + outcome.sendFailure;
        PostActivity(call.progress, "Set Network Configuration for reader %s (%s) not sent: %s",
                     request.TargetDevice.SenderIpText.c_str(),
                     request.TargetDevice.MacText.c_str(), std::strerror(error));
        continue;
      }
      outcome.status = ChangeOutcome::Status::Sent;
      ++result.sent;
      // Names the reader too: the local address alone does not say which one.
      PostActivity(call.progress, "Setting Network Configuration to %s on reader %s (%s)",
                   request.Summary.c_str(), request.TargetDevice.SenderIpText.c_str(),
                   request.TargetDevice.MacText.c_str());
      // Sliced, so that an adapter going down ends the change at once.
      int waited = -1;
      const auto until = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(call.timing.setReplyWaitMs);
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        waited = WaitFirst(call.setReplies, &call.stopped,
                           static_cast<int>(std::min<long long>(left, 200)));
        if (waited != -1 || !watch.Lost().empty()) break;
      }
      if (!watch.Lost().empty()) {
        result.error = ServiceError{ServiceError::Kind::AdapterLost, watch.Lost()};
        return result;
      }
      if (waited == 1) break;
      outcome.answered = waited == 0;
      if (!outcome.answered) {
        TraceDebug("Set IP Address Timeout\n");
        PostActivity(call.progress, "Set Network Configuration Timeout.");
      }
    }
    call.ExpectSetReplyFrom({});
  }  // the worker stops and the socket closes here

  if (call.Stopped()) {
    result.stopped = true;
    return result;
  }
  // Show the readers as they are now, and what each request left.
  ExchangeTiming timing = call.timing;
  timing.listedEnough = nullptr;
  // Each request is checked against the readers the search lists.
  if (timing.resultReaders == ExchangeTiming::ResultReaders::Counted) {
    timing.resultReaders = ExchangeTiming::ResultReaders::Copied;
  }
  // A reader found by its address alone is asked at its new one too.
  for (const ChangeRequest& request : requests) {
    if (!request.TargetDevice.FoundByRange || request.Automatic) continue;
    const Octets& address = request.AddressBytes;
    const std::uint32_t value = static_cast<std::uint32_t>(address[0]) << 24 |
                                static_cast<std::uint32_t>(address[1]) << 16 |
                                static_cast<std::uint32_t>(address[2]) << 8 | address[3];
    timing.unicastRanges.push_back({value, value});
  }
  if (timing.checkChangedReadersOnly) {
    timing.expectedReaders = 0;
    timing.expectedMacs.clear();
    for (const ChangeRequest& request : requests) {
      timing.expectedMacs.push_back(request.TargetDevice.MacText);
    }
  }
  // A caller that waits only for the changed readers searches again until
  // each answers with its new values, within one full search's time: a
  // reader still restarting, or slow to take its new address, is waited for.
  const auto schedule = std::chrono::milliseconds(
      static_cast<long long>(call.timing.firmwareQuerySends) * call.timing.firmwareWaitMs +
      call.timing.extendedVersionWaitMs + call.timing.configurationWaitMs);
  const auto until = std::chrono::steady_clock::now() + schedule;
  Discovery after;
  for (;;) {
    after = RunDiscovery(call, local, timing);
    if (after.error || after.stopped || !timing.checkChangedReadersOnly) break;
    const bool allTaken = std::all_of(requests.begin(), requests.end(), [&](const auto& request) {
      // A request that never went out has nothing to wait for.
      const std::size_t i = static_cast<std::size_t>(&request - requests.data());
      if (result.outcomes[i].status == ChangeOutcome::Status::SendFailed) return true;
      const auto found = FindChangedReader(request, after.readers);
      return found && CheckChange(request, after.readers[static_cast<std::size_t>(*found)]).changed;
    });
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    if (allTaken || left <= 0) break;
    // The next search fits in what is left of the bound.
    const long long firmwareLeft =
        left - call.timing.extendedVersionWaitMs - call.timing.configurationWaitMs;
    timing.firmwareQuerySends = static_cast<int>(std::clamp<long long>(
        firmwareLeft / std::max(call.timing.firmwareWaitMs, 1), 1,
        std::max(call.timing.firmwareQuerySends, 1)));
  }
  if (after.error) {
    result.error = std::move(after.error);
    return result;
  }
  if (after.stopped) {
    result.stopped = true;
    return result;
  }
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (result.outcomes[i].status == ChangeOutcome::Status::SendFailed) continue;
    CheckAgainst(call, requests[i], after.readers, result.outcomes[i]);
  }
  return result;
}

}  // namespace qm
