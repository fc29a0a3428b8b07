#include "cli/change.h"

#include <algorithm>

#include "cli/format.h"
#include "platform/text.h"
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

Verdict Verify(const NewNetworkParameters& params, const std::optional<DeviceEntry>& now) {
  return CheckChange(params, now);
}

std::optional<DeviceEntry> FindByMac(const std::vector<DeviceEntry>& readers,
                                     std::string_view mac) {
  const auto found = std::find_if(readers.begin(), readers.end(),
                                  [&](const DeviceEntry& r) { return r.MacText == mac; });
  if (found == readers.end()) return std::nullopt;
  return *found;
}

}  // namespace qm::cli
