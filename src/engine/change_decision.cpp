/*
 * Turns one order for a reader into a decision that says whether its datagram goes out, and why
 * not when it does not. PrepareChange settles the fields, validates them into a request and builds
 * the datagram; AskAbout then weighs that request against the other readers and planned addresses.
 * DecideChange runs the two in that order. The decision is passed along by value, so an early
 * Invalid or Refused still carries the request as far as it got. Nothing is sent from here and no
 * state outlives a call.
 */
#include "engine/change_decision.h"

#include <cstdint>

#include "protocol/codec.h"

namespace qm {
namespace {

std::string Who(const DeviceEntry& reader) {
  return "reader " + reader.MacText + " (" + reader.SenderIpText + ")";
}

// The wanted values as the fields hold them; a mode not named is off.
NewParameterFields AsFields(const WantedFields& wanted) {
  NewParameterFields fields;
  fields.ip = wanted.ip;
  fields.gateway = wanted.gateway;
  fields.subnetBits = wanted.subnetBits;
  fields.clearGateway = wanted.clearGateway;
  fields.autoIp = wanted.autoIp.value_or(false);
  fields.dhcp = wanted.dhcp.value_or(false);
  fields.bootP = wanted.bootP.value_or(false);
  return fields;
}

// Builds the request afresh from the fields and returns 0 when they pass, otherwise the failure
// number. A later edit to the fields reaches the request only through another call, which is why
// PrepareChange calls this twice.
int Validate(const ChangeOrder& order, const NewParameterFields& fields, NewNetworkParameters& out) {
  ValidationInputs in{order.adapterAddress, order.reader};
  TakeFields(in, fields);
  return ValidateNewNetworkParameters(in, out);
}

ChangeDecision Invalid(int failure, ChangeDecision decision) {
  decision.kind = ChangeDecision::Kind::Invalid;
  decision.failure = failure;
  decision.reason = ValidationFailureMessage(failure).text;
  return decision;
}

ChangeDecision Refused(std::string reason, ChangeDecision decision) {
  decision.kind = ChangeDecision::Kind::Refused;
  decision.reason = std::move(reason);
  return decision;
}

// The reader already holds what the request sets: nothing need be sent.
bool HoldsAlready(const NewNetworkParameters& request, const DeviceEntry& reader) {
  // Only what the reader reported of itself can be compared.
  if (reader.SharedAddress || !HasConfiguration(reader)) return false;
  // The same check that follows a sent change, run here beforehand: if the reader's present report
  // already passes as the result, sending would alter nothing.
  return CheckChange(request, reader).changed;
}

}  // namespace

ChangeDatagram DatagramFor(const NewNetworkParameters& request) {
  ChangeDatagram datagram;
  datagram.form = FormOf(request);
  if (datagram.unicast()) {
    const auto bytes = BuildSetConfigurationRequest(request.AddressBytes, request.SubnetBits,
                                                    request.GatewayBytes);
    datagram.kind = "SetConfigurationRequest";
    // The address the reader answered from, not the new one in the request: the reader does not
    // hold the new address until it has taken the change.
    datagram.destination = request.TargetDevice.SenderIpText;
    datagram.bytes.assign(bytes.begin(), bytes.end());
  } else {
    const auto& mac = request.TargetDevice.MacBytes;
    // This form has no room for subnet bits or a gateway, and it names its reader by two MAC bytes
    // alone. Readers that agree in both bytes cannot be told apart by it, so PrepareChange runs
    // ChangeRefusal before the datagram is built.
    const auto bytes = BuildIpSetupRequest(request.AddressBytes, mac[4], mac[5]);
    datagram.kind = "IpSetupRequest";
    datagram.destination = kBroadcastAddress;
    datagram.bytes.assign(bytes.begin(), bytes.end());
  }
  return datagram;
}

std::optional<std::string> ResolveOrder(const WantedFields& wanted, const DeviceEntry& reader,
                                        ValuesNotGiven notGiven, const FieldNames& names,
                                        NewParameterFields& fields) {
  // Modes not named start as off here. That is final for the early return below; otherwise the
  // loop further down overwrites all three.
  fields = AsFields(wanted);
  if (notGiven == ValuesNotGiven::FollowEmptyFields || !wanted.ip.empty()) {
    // A static address: every mode not named on is off.
    return std::nullopt;
  }
  const std::optional<bool> named[3] = {wanted.autoIp, wanted.dhcp, wanted.bootP};
  bool* const modes[3] = {&fields.autoIp, &fields.dhcp, &fields.bootP};
  const std::string who = Who(reader);
  const bool known = !reader.SharedAddress && HasConfiguration(reader);
  // Tests whether each mode was named, not whether it is on: a mode explicitly turned off counts
  // as named.
  const bool allNamed = named[0] && named[1] && named[2];
  const std::string ip(names.giveIp);
  if (!known && !allNamed) {
    return who + " sent no configuration, so its address and the automatic modes not given " +
           "cannot be kept: give " + ip + ", or all three of " + std::string(names.giveModes);
  }
  // Empty in two cases: the reader's configuration is unknown, or its configured address is a real
  // static one. The checks after the loop tell these apart by looking at known first.
  const auto reported = known ? DecodeModeAddress(reader.ConfigIpBytes) : std::nullopt;
  const bool reportedModes[3] = {reported && reported->autoIp, reported && reported->dhcp,
                                 reported && reported->bootP};
  bool anyOn = false;
  // A named mode wins over the reported one. For a reader reporting DHCP alone, an order naming
  // only AutoIP on gives AutoIP and DHCP on, BootP off; an order naming only DHCP off leaves all
  // three off and goes on to the static address.
  for (std::size_t i = 0; i < 3; ++i) {
    *modes[i] = named[i].value_or(reportedModes[i]);
    anyOn = anyOn || *modes[i];
  }
  if (anyOn) return std::nullopt;
  // Every mode off: the reader needs a static address, its own if it has one.
  if (!known) {
    return who + " sent no configuration, so its address cannot be kept: with every automatic " +
           "mode off, give " + ip;
  }
  if (reported) {
    return who + " has no static address to keep (it reports " + ConfigurationText(reader) +
           "): with every automatic mode off, give " + ip;
  }
  // Reached only with a known configuration whose address is no mode encoding, so these bytes are
  // a static address the reader can keep.
  fields.ip = DottedQuad(reader.ConfigIpBytes);
  return std::nullopt;
}

std::optional<std::string> KeepReaderValues(NewParameterFields& fields, const DeviceEntry& reader,
                                            bool& gatewayKept) {
  gatewayKept = false;
  const bool keepBits = fields.subnetBits.empty();
  // Asking to clear the gateway counts as giving one; without this test the reader's old gateway
  // would be put back.
  const bool keepGateway = fields.gateway.empty() && !fields.clearGateway;
  if (!keepBits && !keepGateway) return std::nullopt;
  const std::string who = Who(reader);
  if (reader.SharedAddress || !HasConfiguration(reader)) {
    return who + " sent no configuration, so the subnet bits and gateway not given cannot be kept";
  }
  if (keepBits) {
    // A report of 24 is kept as "24" and 0 is kept as "0", while 5 or 33 is refused. The refusal
    // comes before the gateway is touched, so gatewayKept stays false.
    const std::int32_t bits = reader.ConfigSubnetBits;
    // What the reader reports must be something a request can carry.
    if ((bits >= 1 && bits <= 7) || bits > 32) {
      return who + " reports " + std::to_string(bits) +
             " subnet bits, which a request cannot carry, so they cannot be kept";
    }
    fields.subnetBits = std::to_string(bits);
  }
  if (keepGateway) {
    fields.gateway = DottedQuad(reader.ConfigGatewayBytes);
    gatewayKept = true;
  }
  return std::nullopt;
}

std::optional<std::string> ModeQuestion(const NewParameterFields& fields) {
  // AutoIP on is the fallback the warning asks for, and with DHCP and BootP both off there is
  // nothing that could fail.
  if (fields.autoIp || (!fields.dhcp && !fields.bootP)) return std::nullopt;
  const std::string modes = fields.dhcp && fields.bootP ? "DHCP and BootP"
                            : fields.dhcp              ? "DHCP"
                                                       : "BootP";
  return modes + " on without AutoIP: If DHCP fails or is not enabled, the device needs to " +
         "revert to Auto-IP.  If Auto-IP is not set, then the configuration tool will not be " +
         "able to detect the device.";
}

// The result is never Ask. A Send may already hold the modes' question, so the caller must pass it
// to AskAbout before acting on it.
ChangeDecision PrepareChange(const ChangeOrder& order) {
  ChangeDecision decision;
  const bool keep = order.notGiven == ValuesNotGiven::KeepReported;
  // 1. The wanted values read against the reader.
  NewParameterFields fields;
  if (auto reason = ResolveOrder(order.wanted, order.reader, order.notGiven, order.names, fields)) {
    return Refused(std::move(*reason), std::move(decision));
  }
  // 2. The fields' checks.
  if (const int failure = Validate(order, fields, decision.request)) {
    return Invalid(failure, std::move(decision));
  }
  // 3. A request that could reach another reader is refused, whatever the user says.
  if (auto refusal = ChangeRefusal(decision.request, order.reached)) {
    return Refused(std::move(*refusal), std::move(decision));
  }
  if (keep) {
    // 4. The unicast form carries subnet bits and gateway both: the one not
    // given stays as the reader has it.
    if (IsUnicast(decision.request)) {
      if (auto reason = KeepReaderValues(fields, order.reader, decision.gatewayKept)) {
        return Refused(std::move(*reason) + ": give " + std::string(order.names.giveSubnetAndGateway),
                       std::move(decision));
      }
      // The request was built before the kept values were filled in, so it is built again, and
      // those values go through the same checks as typed ones.
      if (const int failure = Validate(order, fields, decision.request)) {
        return Invalid(failure, std::move(decision));
      }
    }
    if (auto question = ModeQuestion(fields)) decision.questions.push_back(std::move(*question));
  }
  decision.datagram = DatagramFor(decision.request);
  // 5. A reader that already holds it is sent nothing.
  decision.kind = ChangeDecision::Kind::Send;
  if (keep && HoldsAlready(decision.request, order.reader)) {
    decision.kind = ChangeDecision::Kind::Unchanged;
    // Nothing goes out, so there is nothing to confirm, and AskAbout leaves any kind but Send
    // alone.
    decision.questions.clear();
  }
  return decision;
}

void AskAbout(ChangeDecision& decision, std::span<const DeviceEntry> onAdapter,
              std::span<const PlannedAddress> planned) {
  if (decision.kind != ChangeDecision::Kind::Send) return;
  ReaddressRequest readdress = ReaddressRequestOf(decision.request);
  // The request holds only the gateway's value, not where it came from, so the flag is carried
  // over separately.
  readdress.gatewayKept = decision.gatewayKept;
  const std::vector<AddressQuestion> asked =
      QuestionReaddressing(readdress, decision.request.TargetDevice, onAdapter, planned);
  // The modes' question, when there is one, follows the address checks'.
  std::vector<std::string> questions;
  questions.reserve(asked.size() + decision.questions.size());
  for (const AddressQuestion& question : asked) questions.push_back(question.text);
  for (std::string& question : decision.questions) questions.push_back(std::move(question));
  decision.questions = std::move(questions);
  // The box covers the address questions alone. With two of those and the modes' question,
  // questions holds three entries and the box is built from two; with the modes' question alone
  // there is no box, yet the kind still becomes Ask.
  if (!asked.empty()) decision.box = QuestionBox(decision.request, asked);
  if (!decision.questions.empty()) decision.kind = ChangeDecision::Kind::Ask;
}

ChangeDecision DecideChange(const ChangeOrder& order) {
  ChangeDecision decision = PrepareChange(order);
  AskAbout(decision, order.onAdapter, order.planned);
  return decision;
}

}  // namespace qm
