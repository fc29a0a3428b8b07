#include "cli/plan.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "cli/change.h"
#include "cli/format.h"
#include "engine/validation.h"

namespace qm::cli {
namespace {

constexpr std::array<std::string_view, 8> kColumns = {"mac",    "ip",   "gateway", "subnet_bits",
                                                      "autoip", "dhcp", "bootp",   "clear_gateway"};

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

// Splits the text into records; a quoted field may hold separators and line
// ends. Stops at the first malformed record, which it reports.
std::vector<Record> SplitRecords(std::string_view text, std::vector<PlanError>& errors) {
  std::vector<Record> records;
  std::size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    Record record;
    record.line = line;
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
            return records;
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
          return records;
        }
        continue;
      }
      if (c == ',') {
        record.fields.push_back(quoted ? field : Trimmed(field));
        field.clear();
        quoted = false;
        ++i;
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
    const bool blank = record.fields.size() == 1 && record.fields[0].empty();
    if (!blank) records.push_back(std::move(record));
  }
  return records;
}

std::string ColumnList() {
  std::string list;
  for (std::string_view name : kColumns) {
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

// The column of each header field, or errors.
std::optional<std::vector<int>> ReadHeader(const Record& header, std::vector<PlanError>& errors) {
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
      errors.push_back({header.line, "unknown column '" + Shown(raw) + "' (the columns are " +
                                         ColumnList() + ")"});
      good = false;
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

bool ReadFlag(const std::string& cell, std::string_view column, bool& flag,
              std::vector<std::string>& problems) {
  if (cell.empty() || cell == "0") {
    flag = false;
  } else if (cell == "1") {
    flag = true;
  } else {
    problems.push_back("invalid value '" + Shown(cell) + "' for " + std::string(column) +
                       ": expected 0, 1 or nothing");
    return false;
  }
  return true;
}

}  // namespace

namespace {

// Errors are reported by line, whichever check found them first.
Plan& InLineOrder(Plan& plan) {
  std::stable_sort(plan.errors.begin(), plan.errors.end(),
                   [](const PlanError& a, const PlanError& b) { return a.line < b.line; });
  return plan;
}

}  // namespace

Plan ParsePlan(std::string_view text) {
  Plan plan;
  // A byte order mark, as some spreadsheets write one.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Record> records = SplitRecords(text, plan.errors);
  if (records.empty()) {
    if (plan.errors.empty()) {
      plan.errors.push_back(
          {1, "the plan is empty: its first line must be the header " + ColumnList()});
    }
    return InLineOrder(plan);
  }
  const std::optional<std::vector<int>> columns = ReadHeader(records[0], plan.errors);
  if (!columns) return InLineOrder(plan);

  std::map<std::string, int> firstLineOfMac;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const Record& record = records[r];
    PlanRow row;
    row.line = record.line;
    std::vector<std::string> problems;
    if (record.fields.size() != columns->size()) {
      problems.push_back("expected " + std::to_string(columns->size()) + " fields, found " +
                         std::to_string(record.fields.size()));
    } else {
      std::array<std::string, kColumns.size()> cells;
      for (std::size_t i = 0; i < columns->size(); ++i) {
        cells[static_cast<std::size_t>((*columns)[i])] = record.fields[i];
      }
      const std::string& macCell = cells[0];
      if (const auto mac = CanonicalMac(macCell)) {
        row.mac = *mac;
        const auto [first, inserted] = firstLineOfMac.emplace(*mac, row.line);
        if (!inserted) {
          problems.push_back("MAC " + *mac + " already appears on line " +
                             std::to_string(first->second));
        }
      } else if (macCell.empty()) {
        problems.push_back("the MAC address is missing");
      } else {
        problems.push_back("invalid MAC address '" + Shown(macCell) +
                           "': expected six hex pairs such as 00-1A-2B-3C-4D-5E");
      }
      NewParameterFields& f = row.fields;
      f.ip = cells[1];
      f.gateway = cells[2];
      f.subnetBits = cells[3];
      // Every flag is read, so that each bad one is reported.
      bool flagsGood = true;
      for (const auto& [index, flag] : {std::pair{4, &f.autoIp}, std::pair{5, &f.dhcp},
                                        std::pair{6, &f.bootP}, std::pair{7, &f.clearGateway}}) {
        const auto column = static_cast<std::size_t>(index);
        if (!ReadFlag(cells[column], kColumns[column], *flag, problems)) flagsGood = false;
      }
      if (flagsGood) {
        if (const int failure = CheckFields(f); failure != 0) {
          problems.emplace_back(ValidationFailureMessage(failure).text);
        }
      }
    }
    for (std::string& problem : problems) plan.errors.push_back({row.line, std::move(problem)});
    row.valid = problems.empty();
    plan.rows.push_back(std::move(row));
  }
  if (plan.rows.empty() && plan.errors.empty()) {
    plan.errors.push_back({0, "the plan lists no readers"});
  }
  return InLineOrder(plan);
}

}  // namespace qm::cli
