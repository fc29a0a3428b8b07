/*
 * Groups the readers of a search for the checks on a change, and puts requests and their results
 * into words and JSON. A Neighbourhood is built once from the search and then answers by MAC
 * address or by adapter, without copying the reader list it points into. The text functions let
 * the form of the request decide what is shown: subnet bits and gateway appear as values only when
 * it is unicast. ReportOutcome turns a checked outcome into a ReaderReport, which then renders
 * itself as a line of text or a JSON object.
 */
#include "cli/change.h"

#include "cli/format.h"
#include "engine/reader_service.h"
#include "base/text.h"
#include "protocol/codec.h"

namespace qm::cli {
Neighbourhood::Neighbourhood(const std::vector<FoundReader>& readers) {
  for (const FoundReader& r : readers) {
    // The list grows to the highest adapter index seen: a first reader on adapter 2 makes three
    // lists, the first two empty.
    if (r.adapter >= onAdapter_.size()) onAdapter_.resize(r.adapter + 1);
    onAdapter_[r.adapter].push_back(r.entry);
    // The pointer leads into the caller's vector, which must outlive this object and not be
    // reallocated.
    byMac_[r.entry.MacText].push_back(&r);
  }
}

const std::vector<const FoundReader*>& Neighbourhood::WithMac(const std::string& mac) const {
  // An empty list with static lifetime lets the method return a reference for an unknown MAC as
  // well.
  static const std::vector<const FoundReader*> kNone;
  const auto found = byMac_.find(mac);
  return found == byMac_.end() ? kNone : found->second;
}

std::span<const DeviceEntry> Neighbourhood::OnAdapter(std::size_t adapter) const {
  // Adapters after the last one with a reader have no list, which means no readers and not an
  // error.
  if (adapter >= onAdapter_.size()) return {};
  return onAdapter_[adapter];
}

std::span<const DeviceEntry> Neighbourhood::Of(const FoundReader& where,
                                               std::vector<DeviceEntry>& scratch) const {
  const std::span<const DeviceEntry> local = OnAdapter(where.adapter);
  bool elsewhere = false;
  for (const FoundReader* r : WithMac(where.entry.MacText)) {
    if (r->adapter == where.adapter || r->entry.SenderIpText == where.entry.SenderIpText) continue;
    // The copy is made at the first such reader only, and assign clears what an earlier call left
    // in scratch.
    if (!elsewhere) scratch.assign(local.begin(), local.end());
    elsewhere = true;
    scratch.push_back(r->entry);
  }
  return elsewhere ? std::span<const DeviceEntry>(scratch) : local;
}

std::string SentText(const NewNetworkParameters& params) {
  std::string text = "address " + DottedQuad(params.AddressBytes);
  text += params.Automatic ? " (" + params.Summary + ")" : std::string(" (static)");
  if (IsUnicast(params)) {
    text += ", subnet bits " + std::to_string(params.SubnetBits);
    text += ", gateway " + DottedQuad(params.GatewayBytes);
  } else {
    text += "; subnet bits and gateway are not sent (the reader keeps its own)";
  }
  return text;
}

std::string SentJson(const NewNetworkParameters& params) {
  // A static address is not decoded, so all three mode flags come out false.
  const auto modes = params.Automatic ? DecodeModeAddress(params.AddressBytes) : std::nullopt;
  const bool unicast = IsUnicast(params);
  auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
  std::string json = "{\"ip\":" + JsonString(DottedQuad(params.AddressBytes));
  json += ",\"subnet_bits\":" + (unicast ? std::to_string(params.SubnetBits) : "null");
  json += ",\"gateway\":" + (unicast ? JsonString(DottedQuad(params.GatewayBytes)) : "null");
  json += ",\"autoip\":" + flag(modes && modes->autoIp);
  json += ",\"dhcp\":" + flag(modes && modes->dhcp);
  json += ",\"bootp\":" + flag(modes && modes->bootP) + "}";
  return json;
}

std::string RequestedText(const NewNetworkParameters& params) {
  std::string text = params.Summary;
  if (IsUnicast(params)) {
    text += ", subnet bits " + std::to_string(params.SubnetBits);
    text += ", gateway " + DottedQuad(params.GatewayBytes);
  }
  return text;
}

}  // namespace qm::cli

namespace qm::cli {

std::string ReaderReport::Json() const {
  // Empty adapter and reader texts become null, while an empty detail stays an empty string.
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
    // The keys stay, with null values, so a consumer finds them in every object; only line can be
    // absent.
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

void ReportOutcome(ReaderReport& report, const ChangeOutcome& outcome,
                   const NewNetworkParameters& params, const DeviceEntry& before) {
  // Taken counts only together with a reading of the reader, which is also what allows the
  // dereference further down.
  const bool taken = outcome.status == ChangeOutcome::Status::Taken && outcome.now;
  const bool unconfirmed = outcome.status == ChangeOutcome::Status::NotConfirmed;
  report.outcome = taken ? "changed" : unconfirmed ? "not-confirmed" : "not-taken";
  report.detail = outcome.detail;
  report.after = outcome.now;
  if (!taken && outcome.now) report.differs = Differences(params, *outcome.now);
  if (taken && outcome.now->SenderIpText != before.SenderIpText && !outcome.shared) {
    report.detail += "; answers from " + outcome.now->SenderIpText;
  }
}

}  // namespace qm::cli
