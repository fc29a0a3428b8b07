// The plan file of "apply": CSV (RFC 4180, LF or CR LF line ends, an
// optional UTF-8 byte order mark) whose header names the columns
//   mac,ip,gateway,subnet_bits,autoip,dhcp,bootp,clear_gateway
// in any order; mac is required, the others may be left out. An empty cell
// means "not given"; flags are 0 or 1. Every row is checked as the window
// checks its fields; the readers are not known here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/validation.h"

namespace qm::cli {

struct PlanRow {
  int line = 0;     // where the row starts, counting from 1
  std::string mac;  // in the reader table's form; empty when not valid
  NewParameterFields fields;
  bool valid = false;  // no error on this row
};

struct PlanError {
  int line = 0;  // 0: the plan as a whole
  std::string message;
};

struct Plan {
  std::vector<PlanRow> rows;
  std::vector<PlanError> errors;  // in line order
};

// Larger plans are refused before they are read whole.
inline constexpr std::size_t kMaxPlanBytes = 16 * 1024 * 1024;

Plan ParsePlan(std::string_view text);

}  // namespace qm::cli
