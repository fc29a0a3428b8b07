#include "cli/change.h"

#include "cli/format.h"
#include "engine/reader_service.h"
#include "base/text.h"
#include "protocol/codec.h"

namespace qm::cli {
namespace {

ValidationInputs InputsFor(const std::string& adapterAddress, const DeviceEntry& reader,
                           const NewParameterFields& fields) {
  ValidationInputs in;
  in.adapterAddress = adapterAddress;
  in.selectedRow = 0;
  in.device = reader;
  in.adapterAddressAgain = adapterAddress;
  TakeFields(in, fields);
  return in;
}

}  // namespace

int Validate(const std::string& adapterAddress, const DeviceEntry& reader,
             const NewParameterFields& fields, NewNetworkParameters& out) {
  return ValidateNewNetworkParameters(InputsFor(adapterAddress, reader, fields), out);
}

Neighbourhood::Neighbourhood(const std::vector<FoundReader>& readers) {
  for (const FoundReader& r : readers) {
    if (r.adapter >= onAdapter_.size()) onAdapter_.resize(r.adapter + 1);
    onAdapter_[r.adapter].push_back(r.entry);
    byMac_[r.entry.MacText].push_back(&r);
  }
}

const std::vector<const FoundReader*>& Neighbourhood::WithMac(const std::string& mac) const {
  static const std::vector<const FoundReader*> kNone;
  const auto found = byMac_.find(mac);
  return found == byMac_.end() ? kNone : found->second;
}

std::span<const DeviceEntry> Neighbourhood::OnAdapter(std::size_t adapter) const {
  if (adapter >= onAdapter_.size()) return {};
  return onAdapter_[adapter];
}

std::span<const DeviceEntry> Neighbourhood::Of(const FoundReader& where,
                                               std::vector<DeviceEntry>& scratch) const {
  const std::span<const DeviceEntry> local = OnAdapter(where.adapter);
  bool elsewhere = false;
  for (const FoundReader* r : WithMac(where.entry.MacText)) {
    if (r->adapter == where.adapter || r->entry.SenderIpText == where.entry.SenderIpText) continue;
    if (!elsewhere) scratch.assign(local.begin(), local.end());
    elsewhere = true;
    scratch.push_back(r->entry);
  }
  return elsewhere ? std::span<const DeviceEntry>(scratch) : local;
}

std::optional<std::string> ResolveFields(const WantedFields& wanted, const DeviceEntry& reader,
                                         const FieldNames& names, NewParameterFields& fields) {
  fields = {};
  fields.ip = wanted.ip;
  fields.gateway = wanted.gateway;
  fields.subnetBits = wanted.subnetBits;
  fields.clearGateway = wanted.clearGateway;
  const std::optional<bool> named[3] = {wanted.autoIp, wanted.dhcp, wanted.bootP};
  bool* const modes[3] = {&fields.autoIp, &fields.dhcp, &fields.bootP};
  if (!wanted.ip.empty()) {
    // A static address: every mode not named on is off.
    for (std::size_t i = 0; i < 3; ++i) *modes[i] = named[i].value_or(false);
    return std::nullopt;
  }
  const std::string who = "reader " + reader.MacText + " (" + reader.SenderIpText + ")";
  const bool known = !reader.SharedAddress && HasConfiguration(reader);
  const bool allNamed = named[0] && named[1] && named[2];
  const bool options = names.ip == kOptionNames.ip;
  const std::string ip = options ? "--ip" : "an ip";
  const std::string modeFlags = options ? "--autoip/--no-autoip, --dhcp/--no-dhcp and "
                                          "--bootp/--no-bootp"
                                        : "autoip, dhcp and bootp";
  if (!known && !allNamed) {
    return who + " sent no configuration, so its address and the automatic modes not given " +
           "cannot be kept: give " + ip + ", or all three of " + modeFlags;
  }
  const auto reported = known ? DecodeModeAddress(reader.ConfigIpBytes) : std::nullopt;
  const bool reportedModes[3] = {reported && reported->autoIp, reported && reported->dhcp,
                                 reported && reported->bootP};
  bool anyOn = false;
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
  fields.ip = DottedQuad(reader.ConfigIpBytes);
  return std::nullopt;
}

std::optional<std::string> ModeQuestion(const NewParameterFields& fields) {
  if (fields.autoIp || (!fields.dhcp && !fields.bootP)) return std::nullopt;
  const std::string modes = fields.dhcp && fields.bootP ? "DHCP and BootP"
                            : fields.dhcp              ? "DHCP"
                                                       : "BootP";
  return modes + " on without AutoIP: If DHCP fails or is not enabled, the device needs to " +
         "revert to Auto-IP.  If Auto-IP is not set, then the configuration tool will not be " +
         "able to detect the device.";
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
  std::string json = "{\"ip\":" + JsonString(DottedQuad(params.AddressBytes));
  json += ",\"subnet_bits\":" + (unicast ? std::to_string(params.SubnetBits) : "null");
  json += ",\"gateway\":" + (unicast ? JsonString(DottedQuad(params.GatewayBytes)) : "null");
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

namespace qm::cli {

bool HoldsAlready(const NewNetworkParameters& params, const DeviceEntry& reader) {
  // Only what the reader reported of itself can be compared.
  if (reader.SharedAddress || !HasConfiguration(reader)) return false;
  return CheckChange(params, reader).changed;
}

std::vector<std::string> Differences(const NewNetworkParameters& params, const DeviceEntry& now) {
  std::vector<std::string> differ;
  if (now.SharedAddress || !HasConfiguration(now)) return differ;
  if (now.ConfigIpBytes != params.AddressBytes) differ.push_back("ip");
  if (params.GatewayGiven || params.SubnetGiven) {
    if (now.ConfigSubnetBits != params.SubnetBits) differ.push_back("subnet_bits");
    if (now.ConfigGatewayBytes != params.GatewayBytes) differ.push_back("gateway");
  }
  return differ;
}

std::string ReaderReport::Json() const {
  auto text = [](const std::string& t) { return t.empty() ? std::string("null") : JsonString(t); };
  std::string json = "{";
  if (line > 0) json += "\"line\":" + std::to_string(line) + ",";
  json += "\"mac\":" + JsonString(mac);
  json += ",\"adapter\":" + text(adapter);
  json += ",\"reader\":" + text(before ? before->SenderIpText : std::string());
  json += ",\"outcome\":" + JsonString(outcome);
  json += ",\"before\":" + (before ? ConfigurationJson(*before) : std::string("null"));
  json += ",\"requested\":" + (params ? SentJson(*params) : std::string("null"));
  json += ",\"after\":" + (after ? ConfigurationJson(*after) : std::string("null"));
  json += ",\"differs\":[";
  for (std::size_t i = 0; i < differs.size(); ++i) {
    json += (i > 0 ? "," : "") + JsonString(differs[i]);
  }
  json += "],\"detail\":" + JsonString(detail);
  if (request) {
    json += ",\"request\":" + JsonString(request->kind);
    json += ",\"destination\":" + JsonString(request->destination);
    json += ",\"hex\":" + JsonString(HexText(request->bytes));
  } else {
    json += ",\"request\":null,\"destination\":null,\"hex\":null";
  }
  return json + "}";
}

std::string ReaderReport::Text() const {
  std::string text = line > 0 ? "line " + std::to_string(line) + ": " : std::string();
  text += mac;
  if (before) text += " (" + before->SenderIpText + ")";
  text += ": " + outcome;
  if (!detail.empty()) text += ": " + detail;
  if (!differs.empty()) {
    text += " (differs: ";
    for (std::size_t i = 0; i < differs.size(); ++i) text += (i > 0 ? ", " : "") + differs[i];
    text += ")";
  }
  return text + "\n";
}

std::string ReportsJson(const std::vector<ReaderReport>& reports) {
  if (reports.empty()) return "[]\n";
  std::string json = "[\n";
  for (std::size_t i = 0; i < reports.size(); ++i) {
    json += reports[i].Json() + (i + 1 < reports.size() ? ",\n" : "\n");
  }
  return json + "]\n";
}

}  // namespace qm::cli
