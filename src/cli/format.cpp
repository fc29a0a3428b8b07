/*
 * Turns the readers found by a search into JSON, CSV or an aligned text table. ReadersJson,
 * ReadersCsv and ReadersTable take the same two lists, and every reader names its adapter by an
 * index into the second, so both lists must belong to the same search: an index past the end makes
 * at() throw std::out_of_range. For JSON, ReadersJson calls ReaderJson for each reader, which
 * nests ConfigurationJson and quotes text through JsonString. For the table, all rows are
 * collected first, because Table needs every cell before it can set a column's width. Nothing is
 * kept between calls.
 */
#include "cli/format.h"

#include <algorithm>
#include <cstdio>

#include "base/text.h"
#include "engine/reader_csv.h"
#include "protocol/codec.h"

namespace qm::cli {
namespace {

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9 and counts as
// 1. With size() instead, a row holding such a letter would get too little padding.
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

const char* JsonBool(bool on) { return on ? "true" : "false"; }

}  // namespace

std::string JsonString(std::string_view text) {
  // Ill-formed input is replaced before the loop, which can then copy the bytes of longer
  // sequences through one at a time.
  const std::string valid = ValidUtf8(text);
  std::string json = "\"";
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const char c = valid[i];
    const auto b = static_cast<unsigned char>(c);
    // The C1 controls (U+0080-U+009F, C2 80 to C2 9F in UTF-8) act on
    // terminals as escapes do: escaped like the C0 ones.
    if (b == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) <= 0x9F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(valid[++i]));
      json += escape;
      continue;
    }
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
        // Tested on the unsigned b: where char is signed, bytes from 0x80 up are negative in c and
        // would count as below 0x20.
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

// Rows may differ in length, since widths grows to the longest one. The first pass measures, the
// second writes: "ID" above "1234" gets two blanks of padding and then the two that separate
// columns.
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
      // The last cell of a row needs no padding. The subtraction can't wrap, as the first pass
      // made widths[i] at least this cell's length.
      if (i + 1 < row.size()) line.append(widths[i] - Characters(row[i]), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line;
    text += '\n';
  }
  return text;
}

std::string Shown(std::string_view text, std::size_t maxCharacters) {
  return EscapedText(text, maxCharacters);
}

std::string AdapterKind(const AdapterInfo& adapter) {
  const std::string& text = adapter.Description;
  const std::size_t open = text.find(" (");
  if (open == std::string::npos || text.empty() || text.back() != ')') return {};
  // For "eth0 (Ethernet)", open is 4 and the size 15, so 8 characters are taken from position 6.
  // The count can't go below zero, because the final ')' comes after the " (" that was found.
  return text.substr(open + 2, text.size() - open - 3);
}

std::string ConfigurationJson(const DeviceEntry& entry) {
  // ReadersTable makes the same test before it fills its configuration cells; change both
  // together, or the two outputs will disagree.
  if (!HasConfiguration(entry) || entry.SharedAddress) return "null";
  std::string json = "{\"ip\":" + JsonString(entry.ConfigIpText);
  json += ",\"subnet_bits\":" + std::to_string(entry.ConfigSubnetBits);
  json += ",\"gateway\":" + JsonString(entry.ConfigGatewayText);
  json += ",\"autoip\":";
  json += JsonBool(entry.ConfigAutoIp);
  json += ",\"dhcp\":";
  json += JsonBool(entry.ConfigDhcp);
  json += ",\"bootp\":";
  json += JsonBool(entry.ConfigBootP);
  json += '}';
  return json;
}

std::string ReaderJson(const FoundReader& reader, const std::vector<ChosenAdapter>& adapters) {
  const DeviceEntry& r = reader.entry;
  std::string json = "{\"adapter\":" + JsonString(adapters.at(reader.adapter).name);
  json += ",\"address\":" + JsonString(r.SenderIpText);
  json += ",\"id\":" + JsonString(r.IdText);
  // The byte the reader sends, as a number.
  json += ",\"version\":" + (r.VersionText.empty() ? std::string("null") : r.VersionText);
  json += ",\"extended_version\":" +
          (r.ExtendedVersionText.empty() ? std::string("null") : JsonString(r.ExtendedVersionText));
  json += ",\"mac\":" + JsonString(r.MacText);
  json += ",\"configuration\":" + ConfigurationJson(r);
  json += ",\"shared_address\":";
  json += JsonBool(r.SharedAddress);
  json += ",\"shared_mac\":";
  json += JsonBool(r.SharedMac);
  json += ",\"found_by\":";
  json += JsonString(FoundByText(r));
  json += "}";
  return json;
}

std::string ReadersJson(const std::vector<FoundReader>& readers,
                        const std::vector<ChosenAdapter>& adapters) {
  // Without this case an empty list would come out as brackets on two lines.
  if (readers.empty()) return "[]\n";
  std::string json = "[\n";
  for (std::size_t i = 0; i < readers.size(); ++i) {
    json += ReaderJson(readers[i], adapters);
    // JSON allows no comma after the last element, so that one gets only the line end.
    json += i + 1 < readers.size() ? ",\n" : "\n";
  }
  json += "]\n";
  return json;
}

std::string ReadersCsv(const std::vector<FoundReader>& readers,
                       const std::vector<ChosenAdapter>& adapters) {
  // The header is written even when there are no readers. Nothing is added between the pieces, so
  // each must bring its own line end.
  std::string csv = ReaderCsvHeader();
  for (const FoundReader& r : readers) csv += ReaderCsvLine(r.entry, adapters.at(r.adapter).name);
  return csv;
}

std::string ReadersTable(const std::vector<FoundReader>& readers,
                         const std::vector<ChosenAdapter>& adapters) {
  // The optional headings below are appended to this row, and the loop must add their cells in the
  // same order.
  std::vector<std::vector<std::string>> rows = {{"ADAPTER", "ADDRESS", "ID", "VERSION",
                                                 "EXTENDED VERSION", "MAC", "IP", "SUBNET BITS",
                                                 "GATEWAY", "MODES"}};
  // Readers that share an address get a column saying so, only when there are some.
  const bool anyShared = std::any_of(readers.begin(), readers.end(),
                                     [](const FoundReader& r) { return r.entry.SharedAddress; });
  if (anyShared) rows.front().push_back("SHARED ADDRESS");
  // And readers whose MAC is also reported from another address.
  const bool anyMacShared = std::any_of(readers.begin(), readers.end(),
                                        [](const FoundReader& r) { return r.entry.SharedMac; });
  if (anyMacShared) rows.front().push_back("SHARED MAC");
  // And how each was found, when some were found by their address alone.
  const bool anyByRange = std::any_of(readers.begin(), readers.end(),
                                      [](const FoundReader& r) { return r.entry.FoundByRange; });
  if (anyByRange) rows.front().push_back("FOUND BY");
  for (const FoundReader& found : readers) {
    const DeviceEntry& r = found.entry;
    std::vector<std::string> row = {adapters.at(found.adapter).name, r.SenderIpText, r.IdText,
                                    r.VersionText,
                                    r.ExtendedVersionText.empty() ? "-" : r.ExtendedVersionText,
                                    r.MacText};
    if (HasConfiguration(r) && !r.SharedAddress) {
      const std::string modes = ModesText(r);
      row.insert(row.end(), {r.ConfigIpText, std::to_string(r.ConfigSubnetBits),
                             r.ConfigGatewayText, modes.empty() ? "-" : modes});
    } else {
      // Four dashes stand in for IP, SUBNET BITS, GATEWAY and MODES; with fewer, the optional
      // cells that follow would slide under the wrong headings.
      row.insert(row.end(), {"-", "-", "-", "-"});
    }
    // These tests use the flags for the whole list, not this reader's own, so every row gets as
    // many cells as the heading.
    if (anyShared) row.push_back(r.SharedAddress ? "yes" : "-");
    if (anyMacShared) row.push_back(r.SharedMac ? "yes" : "-");
    if (anyByRange) row.push_back(FoundByText(r));
    rows.push_back(std::move(row));
  }
  return Table(rows);
}

}  // namespace qm::cli
