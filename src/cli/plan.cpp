#include "cli/plan.h"

#include <unordered_map>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "base/text.h"
#include "engine/parsers.h"
#include "engine/reader_csv.h"

namespace qm::cli {
namespace {

// What a plan reads; the list's other columns it reads past.
constexpr std::array<std::string_view, 8> kColumns = {"mac",    "ip",   "subnet_bits", "gateway",
                                                      "autoip", "dhcp", "bootp",       "clear_gateway"};
std::string Shown(std::string_view text) { return EscapedText(text, 60); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A mode address 0.0.M.0 (M up to 7) as the list writes it beside its flags.
bool IsModeAddressText(std::string_view ip) {
  return ip.size() == 7 && ip.starts_with("0.0.") && ip.ends_with(".0") && ip[4] >= '0' &&
         ip[4] <= '7';
}

struct Record {
  int line = 0;
  std::vector<std::string> fields;
};

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Reads the text one record at a time, so that a large plan costs one
// record's memory here; a quoted field may hold separators and line ends.
// Stops at the first malformed record, which it reports.
class RecordReader {
 public:
  explicit RecordReader(std::string_view text) : text_(text) {}

  // The next record that is not blank; false at the end or after an error.
  bool Next(Record& record, std::vector<PlanError>& errors) {
    while (!failed_ && i_ < text_.size()) {
      if (!Read(record, errors)) {
        failed_ = true;
        return false;
      }
      const bool blank = record.fields.size() == 1 && record.fields[0].empty();
      if (!blank) return true;
    }
    return false;
  }

 private:
  bool Read(Record& record, std::vector<PlanError>& errors) {
    const std::string_view text = text_;
    std::size_t& i = i_;
    int& line = line_;
    record.line = line;
    record.fields.clear();
    std::string field;
    bool quoted = false;  // this field was quoted
    bool ended = false;
    while (!ended) {
      if (i >= text.size()) {
        ended = true;
        break;
      }
      const char c = text[i];
      if (c == '"' && Trimmed(field).empty() && !quoted) {
        quoted = true;
        field.clear();
        ++i;
        for (;;) {
          if (i >= text.size()) {
            errors.push_back({record.line, "a quoted field is not closed"});
            return false;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field.push_back(text[i++]);
        }
        // Only blanks may follow the closing quote.
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
            !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
          errors.push_back({line, "text follows a closing quote"});
          return false;
        }
        continue;
      }
      if (c == ',') {
        record.fields.push_back(quoted ? field : Trimmed(field));
        field.clear();
        quoted = false;
        ++i;
        // A line of millions of empty fields would cost tens of bytes each.
        if (record.fields.size() >= kMaxPlanFields) {
          errors.push_back({record.line, "more than " + std::to_string(kMaxPlanFields) +
                                             " fields on one line"});
          return false;
        }
      } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
        i += c == '\r' ? 2 : 1;
        ++line;
        ended = true;
      } else {
        field.push_back(c);
        ++i;
      }
    }
    record.fields.push_back(quoted ? field : Trimmed(field));
    return true;
  }

  std::string_view text_;
  std::size_t i_ = 0;
  int line_ = 1;
  bool failed_ = false;
};

std::string ColumnList() {
  std::string list;
  for (std::string_view name : kColumns) {
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

// The column of each header field (-1: read past), or errors.
std::optional<std::vector<int>> ReadHeader(const Record& header, std::vector<PlanError>& errors,
                                           std::vector<std::string>& ignored,
                                           std::size_t& ignoredMore) {
  std::vector<int> columns;
  bool good = true;
  std::vector<bool> seen(kColumns.size(), false);
  for (const std::string& raw : header.fields) {
    std::string name = raw;
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    const auto found = std::find(kColumns.begin(), kColumns.end(), name);
    if (found == kColumns.end()) {
      // The list's own columns say which reader it was; others a person added.
      if (std::find(kReaderCsvColumns.begin(), kReaderCsvColumns.end(), name) == kReaderCsvColumns.end()) {
        // A header of millions of columns is named by its first few.
        if (ignored.size() < kMaxIgnoredShown) {
          ignored.push_back(Shown(raw));
        } else {
          ++ignoredMore;
        }
      }
      columns.push_back(-1);
      continue;
    }
    const auto index = static_cast<std::size_t>(found - kColumns.begin());
    if (seen[index]) {
      errors.push_back({header.line, "column '" + name + "' appears twice"});
      good = false;
    }
    seen[index] = true;
    columns.push_back(static_cast<int>(index));
  }
  if (good && !seen[0]) {
    errors.push_back(
        {header.line, "the header has no 'mac' column (the columns are " + ColumnList() + ")"});
    good = false;
  }
  if (!good) return std::nullopt;
  return columns;
}

// A plan's flag: 1 on, 0 off, empty not named. clear_gateway has no "off":
// 0 and empty both leave the gateway to the other cells.
bool ReadFlag(const std::string& cell, std::string_view column, std::optional<bool>& flag,
              std::vector<std::string>& problems) {
  if (cell.empty()) {
    flag.reset();
  } else if (cell == "0" || cell == "1") {
    flag = cell == "1";
  } else {
    problems.push_back("column " + std::string(column) + ": '" + Shown(cell) +
                       "' is not 0, 1 or empty (" +
                       (column == "clear_gateway"
                            ? "1 clears the gateway; 0 or empty leaves it to the gateway column"
                            : "1 turns the mode on, 0 off; empty keeps it as the reader has it") +
                       ")");
    return false;
  }
  return true;
}

bool IsAddress(const std::string& text) {
  std::uint8_t o[4];
  return ParseDottedQuad(text, &o[0], &o[1], &o[2], &o[3]) == 0;
}

// Errors are reported by line, whichever check found them first.
Plan& InLineOrder(Plan& plan) {
  std::stable_sort(plan.errors.begin(), plan.errors.end(),
                   [](const PlanError& a, const PlanError& b) { return a.line < b.line; });
  return plan;
}

}  // namespace

namespace {

// "65,536"
std::string GroupedCount(std::size_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

}  // namespace

Plan ParsePlan(std::string_view text) {
  Plan plan;
  // A byte order mark, as some spreadsheets write one.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  RecordReader reader(text);
  Record record;
  // Errors past the first kMaxPlanErrors are counted, not kept: a file of
  // junk has one on every line.
  std::vector<PlanError> found;
  auto keep = [&plan, &found] {
    for (PlanError& error : found) {
      if (plan.errors.size() < kMaxPlanErrors) {
        plan.errors.push_back(std::move(error));
      } else {
        ++plan.moreErrors;
      }
    }
    found.clear();
  };
  if (!reader.Next(record, found)) {
    keep();
    if (plan.errors.empty()) {
      plan.errors.push_back(
          {1, "the plan is empty: its first line must be the header " + ColumnList()});
    }
    return InLineOrder(plan);
  }
  const std::optional<std::vector<int>> columns =
      ReadHeader(record, found, plan.ignored, plan.ignoredMore);
  keep();
  if (!columns) return InLineOrder(plan);

  // By MAC (48 bits), the line that named it first.
  std::unordered_map<std::uint64_t, int> firstLineOfMac;
  bool anyRow = false;
  std::size_t rows = 0;
  while (reader.Next(record, found)) {
    keep();
    anyRow = true;
    if (++rows > kMaxPlanRows) {
      found.push_back({record.line, "the plan lists more than " + GroupedCount(kMaxPlanRows) +
                                        " readers, as many as a search of one adapter can "
                                        "find: split it into several plans"});
      break;
    }
    PlanRow row;
    row.line = record.line;
    std::vector<std::string> problems;
    if (record.fields.size() != columns->size()) {
      problems.push_back("expected " + std::to_string(columns->size()) + " fields, found " +
                         std::to_string(record.fields.size()));
    } else {
      std::array<std::string, kColumns.size()> cells;
      for (std::size_t i = 0; i < columns->size(); ++i) {
        if ((*columns)[i] >= 0) {
          cells[static_cast<std::size_t>((*columns)[i])] = std::move(record.fields[i]);
        }
      }
      const std::string& macCell = cells[0];
      if (const auto mac = CanonicalMac(macCell)) {
        row.mac = *mac;
        std::uint64_t key = 0;
        for (char c : *mac) {
          if (c != '-') key = key << 4 | static_cast<std::uint64_t>(HexDigit(c));
        }
        const auto [first, inserted] = firstLineOfMac.emplace(key, row.line);
        if (!inserted) {
          problems.push_back("MAC " + *mac + " already appears on line " +
                             std::to_string(first->second));
        }
      } else if (macCell.empty()) {
        problems.push_back("column mac is empty: each row names its reader by MAC address");
      } else {
        problems.push_back(NotAMac("column mac", macCell));
      }
      WantedFields& f = row.fields;
      f.ip = cells[1];
      f.subnetBits = cells[2];
      f.gateway = cells[3];
      // Every flag is read, so that each bad one is reported.
      bool flagsGood = true;
      std::optional<bool> clear;
      for (const auto& [index, flag] : {std::pair{4, &f.autoIp}, std::pair{5, &f.dhcp},
                                        std::pair{6, &f.bootP}, std::pair{7, &clear}}) {
        const auto column = static_cast<std::size_t>(index);
        if (!ReadFlag(cells[column], kColumns[column], *flag, problems)) flagsGood = false;
      }
      f.clearGateway = clear.value_or(false);
      // The list writes a mode address beside its flags: the flags are the wish.
      if ((f.autoIp.value_or(false) || f.dhcp.value_or(false) || f.bootP.value_or(false)) &&
          IsModeAddressText(f.ip)) {
        f.ip.clear();
      }
      row.asksNothing = flagsGood && f.AsksNothing();
      if (flagsGood && !row.asksNothing) {
        for (std::string& problem : CheckWantedFields(f, kColumnNames)) {
          problems.push_back(std::move(problem));
        }
      }
    }
    for (std::string& problem : problems) found.push_back({row.line, std::move(problem)});
    keep();
    row.valid = problems.empty();
    // A row whose errors are no longer kept is not kept either: a plan with
    // errors sends nothing, and a file of junk must not fill memory.
    if (row.valid || plan.moreErrors == 0) plan.rows.push_back(std::move(row));
  }
  keep();
  if (!anyRow && plan.errors.empty()) {
    plan.errors.push_back({0, "the plan lists no readers"});
  }
  return InLineOrder(plan);
}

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

std::string NotAnAddress(std::string_view name, std::string_view value) {
  return std::string(name) + ": '" + Shown(value) +
         "' is not an IPv4 address (four numbers 0-255 joined by dots, such as 192.168.10.40)";
}

std::string NotAMac(std::string_view name, std::string_view value) {
  return std::string(name) + ": '" + Shown(value) +
         "' is not a MAC address (six hex pairs separated by - or :, such as "
         "00-1A-2B-3C-4D-5E)";
}

std::vector<std::string> CheckWantedFields(const WantedFields& f, const FieldNames& names) {
  std::vector<std::string> problems;
  if (!f.ip.empty()) {
    if (!IsAddress(f.ip)) problems.push_back(NotAnAddress(names.ip, f.ip));
    const std::optional<bool> modes[3] = {f.autoIp, f.dhcp, f.bootP};
    for (std::size_t i = 0; i < 3; ++i) {
      if (!modes[i].value_or(false)) continue;
      problems.push_back(std::string(names.ip) + " '" + Shown(f.ip) + "' cannot be given with " +
                         std::string(names.modeOn[i]) +
                         ": a static address is one with every automatic mode off");
    }
  }
  if (!f.gateway.empty()) {
    if (!IsAddress(f.gateway)) problems.push_back(NotAnAddress(names.gateway, f.gateway));
    if (f.clearGateway) {
      problems.push_back(std::string(names.gateway) + " '" + Shown(f.gateway) +
                         "' cannot be given with " + std::string(names.clearGatewayOn) +
                         ": one sets the gateway, the other sets it to 0.0.0.0");
    }
  }
  if (!f.subnetBits.empty()) {
    std::uint8_t bits = 0;
    // As the window reads them: 0 asks for the address class's own mask.
    if (ParseOctet(f.subnetBits, &bits) != 0 || (bits >= 1 && bits <= 7) || bits > 32) {
      problems.push_back(std::string(names.subnetBits) + ": '" + Shown(f.subnetBits) +
                         "' is not a number of subnet bits (0 for the address class's own "
                         "mask, or 8 to 32)");
    }
  }
  return problems;
}

}  // namespace qm::cli
