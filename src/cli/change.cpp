#include "cli/change.h"

#include "cli/format.h"
#include "base/text.h"
#include "protocol/codec.h"

namespace qm::cli {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

ValidationInputs InputsFor(const std::string& adapterAddress, const DeviceEntry& reader,
                           const NewParameterFields& fields) {
  ValidationInputs in;
  in.adapterAddress = adapterAddress;
  in.selectedRow = 0;
  in.device = reader;
  in.adapterAddressAgain = adapterAddress;
  in.ip = fields.ip;
  in.gateway = fields.gateway;
  in.subnetBits = fields.subnetBits;
  in.autoIp = fields.autoIp;
  in.dhcp = fields.dhcp;
  in.bootP = fields.bootP;
  in.clearGateway = fields.clearGateway;
  return in;
}

}  // namespace

std::optional<std::string> CanonicalMac(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (text.size() != 17) return std::nullopt;
  const char separator = text[2];
  if (separator != '-' && separator != ':') return std::nullopt;
  std::string mac;
  for (std::size_t i = 0; i < 17; i += 3) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    if (i + 2 < 17 && text[i + 2] != separator) return std::nullopt;
    if (!mac.empty()) mac.push_back('-');
    mac.push_back(kDigits[high]);
    mac.push_back(kDigits[low]);
  }
  return mac;
}

int CheckFields(const NewParameterFields& fields) {
  // Any adapter and reader pass the checks before the fields'.
  NewNetworkParameters unused;
  return ValidateNewNetworkParameters(InputsFor("0.0.0.0", DeviceEntry{}, fields), unused);
}

int Validate(const std::string& adapterAddress, const DeviceEntry& reader,
             const NewParameterFields& fields, NewNetworkParameters& out) {
  return ValidateNewNetworkParameters(InputsFor(adapterAddress, reader, fields), out);
}

bool NeedsUnicast(const NewParameterFields& fields) {
  return !fields.gateway.empty() || !fields.subnetBits.empty() || fields.clearGateway;
}

std::optional<std::string> KeepReaderValues(NewParameterFields& fields, const DeviceEntry& reader,
                                            bool& gatewayKept) {
  gatewayKept = false;
  if (!NeedsUnicast(fields)) return std::nullopt;
  const bool keepBits = fields.subnetBits.empty();
  const bool keepGateway = fields.gateway.empty() && !fields.clearGateway;
  if (!keepBits && !keepGateway) return std::nullopt;
  const std::string who = "reader " + reader.MacText + " (" + reader.SenderIpText + ")";
  if (reader.SharedAddress || !HasConfiguration(reader)) {
    return who + " sent no configuration, so the subnet bits and gateway not given cannot be kept";
  }
  if (keepBits) {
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

std::vector<AddressQuestion> Questions(const NewNetworkParameters& params, bool gatewayKept,
                                       std::span<const DeviceEntry> readers,
                                       std::span<const PlannedAddress> planned) {
  ReaddressRequest request = ReaddressRequestOf(params);
  request.gatewayKept = gatewayKept;
  return QuestionReaddressing(request, params.TargetDevice, readers, planned);
}

std::string SentText(const NewNetworkParameters& params) {
  std::string text = "address " + DottedQuad(params.AddressBytes);
  text += params.Automatic ? " (" + params.Summary + ")" : std::string(" (static)");
  if (params.GatewayGiven || params.SubnetGiven) {
    text += ", subnet bits " + std::to_string(params.SubnetBits);
    text += ", gateway " + DottedQuad(params.GatewayBytes);
  } else {
    text += "; subnet bits and gateway are not sent (the reader keeps its own)";
  }
  return text;
}

std::string SentJson(const NewNetworkParameters& params) {
  const auto modes = params.Automatic ? DecodeModeAddress(params.AddressBytes) : std::nullopt;
  const bool unicast = params.GatewayGiven || params.SubnetGiven;
  auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
  std::string json = "{\"address\":" + JsonString(DottedQuad(params.AddressBytes));
  json += ",\"gateway\":" + (unicast ? JsonString(DottedQuad(params.GatewayBytes)) : "null");
  json += ",\"subnet_bits\":" + (unicast ? std::to_string(params.SubnetBits) : "null");
  json += ",\"autoip\":" + flag(modes && modes->autoIp);
  json += ",\"dhcp\":" + flag(modes && modes->dhcp);
  json += ",\"bootp\":" + flag(modes && modes->bootP) + "}";
  return json;
}

Request RequestFor(const NewNetworkParameters& params) {
  Request request;
  request.unicast = params.GatewayGiven || params.SubnetGiven;
  if (request.unicast) {
    const auto bytes =
        BuildSetConfigurationRequest(params.AddressBytes, params.SubnetBits, params.GatewayBytes);
    request.kind = "SetConfigurationRequest";
    request.destination = params.TargetDevice.SenderIpText;
    request.bytes.assign(bytes.begin(), bytes.end());
  } else {
    const auto& mac = params.TargetDevice.MacBytes;
    const auto bytes = BuildIpSetupRequest(params.AddressBytes, mac[4], mac[5]);
    request.kind = "IpSetupRequest";
    request.destination = kBroadcastAddress;
    request.bytes.assign(bytes.begin(), bytes.end());
  }
  return request;
}

std::string RequestedText(const NewNetworkParameters& params) {
  std::string text = params.Summary;
  if (params.GatewayGiven || params.SubnetGiven) {
    text += ", subnet bits " + std::to_string(params.SubnetBits);
    text += ", gateway " + DottedQuad(params.GatewayBytes);
  }
  return text;
}

}  // namespace qm::cli
