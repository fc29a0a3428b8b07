#include "cli/format.h"

#include <algorithm>
#include <cstdio>

#include "base/text.h"
#include "protocol/codec.h"

namespace qm::cli {
namespace {

std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

const char* Flag(bool on) { return on ? "1" : "0"; }
const char* JsonBool(bool on) { return on ? "true" : "false"; }

}  // namespace

std::string JsonString(std::string_view text) {
  const std::string valid = ValidUtf8(text);
  std::string json = "\"";
  for (char c : valid) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if (b < 0x20 || b == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", b);
          json += escape;
        } else {
          json.push_back(c);
        }
    }
  }
  json += '"';
  return json;
}

std::string CsvField(std::string_view text) {
  const std::string valid = ValidUtf8(text);
  if (valid.find_first_of(",\"\r\n") == std::string::npos) return valid;
  std::string field = "\"";
  for (char c : valid) {
    if (c == '"') field += '"';
    field.push_back(c);
  }
  field += '"';
  return field;
}

std::string Table(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], Characters(row[i]));
    }
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += "  ";
      line += row[i];
      if (i + 1 < row.size()) line.append(widths[i] - Characters(row[i]), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line;
    text += '\n';
  }
  return text;
}

std::string Shown(std::string_view text, std::size_t maxCharacters) {
  const std::string valid = ValidUtf8(text);
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto b = static_cast<unsigned char>(valid[i]);
    if ((b & 0xC0) != 0x80 && ++characters > maxCharacters) {
      shown += "...";
      break;
    }
    shown.push_back(b < 0x20 || b == 0x7F ? '?' : valid[i]);
  }
  return shown;
}

std::string AdapterName(const AdapterInfo& adapter) {
  // Interface names hold no spaces, so the first " (" starts the kind.
  const std::size_t open = adapter.Description.find(" (");
  return adapter.Description.substr(0, open);
}

std::string AdapterKind(const AdapterInfo& adapter) {
  const std::string& text = adapter.Description;
  const std::size_t open = text.find(" (");
  if (open == std::string::npos || text.empty() || text.back() != ')') return {};
  return text.substr(open + 2, text.size() - open - 3);
}

std::string ConfigurationJson(const DeviceEntry& entry) {
  if (!HasConfiguration(entry)) return "null";
  std::string json = "{\"address\":" + JsonString(entry.ConfigIpText);
  json += ",\"gateway\":" + JsonString(entry.ConfigGatewayText);
  json += ",\"subnet_bits\":" + std::to_string(entry.ConfigSubnetBits);
  json += ",\"autoip\":";
  json += JsonBool(entry.ConfigAutoIp);
  json += ",\"dhcp\":";
  json += JsonBool(entry.ConfigDhcp);
  json += ",\"bootp\":";
  json += JsonBool(entry.ConfigBootP);
  json += '}';
  return json;
}

std::string ReadersJson(const std::vector<DeviceEntry>& readers) {
  if (readers.empty()) return "[]\n";
  std::string json = "[\n";
  for (std::size_t i = 0; i < readers.size(); ++i) {
    const DeviceEntry& r = readers[i];
    json += "{\"address\":" + JsonString(r.SenderIpText);
    json += ",\"id\":" + JsonString(r.IdText);
    json += ",\"version\":" + JsonString(r.VersionText);
    json += ",\"extended_version\":" + JsonString(r.ExtendedVersionText);
    json += ",\"mac\":" + JsonString(r.MacText);
    json += ",\"configuration\":" + ConfigurationJson(r);
    json += ",\"shared_address\":";
    json += JsonBool(r.SharedAddress);
    json += i + 1 < readers.size() ? "},\n" : "}\n";
  }
  json += "]\n";
  return json;
}

std::string ReadersCsv(const std::vector<DeviceEntry>& readers) {
  std::string csv =
      "address,id,version,extended_version,mac,config_address,config_gateway,"
      "config_subnet_bits,config_autoip,config_dhcp,config_bootp,shared_address\r\n";
  for (const DeviceEntry& r : readers) {
    csv += CsvField(r.SenderIpText) + ',' + CsvField(r.IdText) + ',' + CsvField(r.VersionText) +
           ',' + CsvField(r.ExtendedVersionText) + ',' + CsvField(r.MacText) + ',';
    if (HasConfiguration(r)) {
      csv += CsvField(r.ConfigIpText) + ',' + CsvField(r.ConfigGatewayText) + ',' +
             std::to_string(r.ConfigSubnetBits) + ',' + Flag(r.ConfigAutoIp) + ',' +
             Flag(r.ConfigDhcp) + ',' + Flag(r.ConfigBootP);
    } else {
      csv += ",,,,,";
    }
    csv += ',';
    csv += Flag(r.SharedAddress);
    csv += "\r\n";
  }
  return csv;
}

std::string ReadersTable(const std::vector<DeviceEntry>& readers) {
  std::vector<std::vector<std::string>> rows = {{"ADDRESS", "ID", "VERSION", "EXTENDED VERSION",
                                                 "MAC", "CONFIGURED", "SUBNET BITS", "GATEWAY",
                                                 "MODES"}};
  // Readers that share an address get a column saying so, only when there are some.
  const bool anyShared = std::any_of(readers.begin(), readers.end(),
                                     [](const DeviceEntry& r) { return r.SharedAddress; });
  if (anyShared) rows.front().push_back("SHARED ADDRESS");
  for (const DeviceEntry& r : readers) {
    std::vector<std::string> row = {r.SenderIpText, r.IdText, r.VersionText,
                                    r.ExtendedVersionText.empty() ? "-" : r.ExtendedVersionText,
                                    r.MacText};
    if (HasConfiguration(r)) {
      const std::string modes = ModesText(r);
      row.insert(row.end(), {r.ConfigIpText, std::to_string(r.ConfigSubnetBits),
                             r.ConfigGatewayText, modes.empty() ? "-" : modes});
    } else {
      row.insert(row.end(), {"-", "-", "-", "-"});
    }
    if (anyShared) row.push_back(r.SharedAddress ? "yes" : "-");
    rows.push_back(std::move(row));
  }
  return Table(rows);
}

}  // namespace qm::cli
