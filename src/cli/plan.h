// A plan: what quillmere-cli apply reads. Any CSV (RFC 4180, LF or CR LF line
// ends, an optional UTF-8 byte order mark) whose header names its columns,
// in any order: mac is required; ip, subnet_bits, gateway, autoip, dhcp,
// bootp and clear_gateway are the wanted values (an empty cell is a value
// not given); the reader list's other columns (engine/reader_csv.h) are read
// past, and any further column is reported and read past. Every row is
// checked as the window checks its fields; the readers are not known here.
// Also the checks of set's options that need no reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/change_request.h"

namespace qm::cli {

// A MAC address in the reader table's form (00-1A-2B-3C-4D-5E), from six
// hex pairs separated by '-' or ':' in either case; nullopt otherwise.
std::optional<std::string> CanonicalMac(std::string_view text);

inline constexpr FieldNames kOptionNames{
    "--ip",
    "--gateway",
    "--subnet-bits",
    "--clear-gateway",
    {"--autoip", "--dhcp", "--bootp"},
    "--ip",
    "--autoip/--no-autoip, --dhcp/--no-dhcp and --bootp/--no-bootp",
    "--subnet-bits, and --gateway or --clear-gateway"};
inline constexpr FieldNames kColumnNames{"column ip",
                                         "column gateway",
                                         "column subnet_bits",
                                         "clear_gateway=1",
                                         {"autoip=1", "dhcp=1", "bootp=1"},
                                         "an ip",
                                         "autoip, dhcp and bootp",
                                         "subnet_bits, and gateway or clear_gateway"};

// The checks of the wanted values alone, before any reader is known: each
// problem names the option or column and the value, and says what it takes.
std::vector<std::string> CheckWantedFields(const WantedFields& fields, const FieldNames& names);

// "--gateway: '1.2.3' is not an IPv4 address (...)", for the checks above.
std::string NotAnAddress(std::string_view name, std::string_view value);
// "--mac: 'zz' is not a MAC address (...)".
std::string NotAMac(std::string_view name, std::string_view value);

struct PlanRow {
  int line = 0;     // where the row starts, counting from 1
  std::string mac;  // in the reader table's form; empty when not valid
  WantedFields fields;
  bool valid = false;       // no error on this row
  bool asksNothing = false;  // no wanted value at all (a reader listed without one)
};

struct PlanError {
  int line = 0;  // 0: the plan as a whole
  std::string message;
};

// A plan keeps its first errors and counts the rest; a row with an error
// past those is not kept (a plan with errors sends nothing).
inline constexpr std::size_t kMaxPlanErrors = 100;
// A plan names at most as many readers as one search can list, and a line
// holds at most this many fields.
inline constexpr std::size_t kMaxPlanRows = 65536;
inline constexpr std::size_t kMaxPlanFields = 1024;
// The columns read past are named up to this many, then counted.
inline constexpr std::size_t kMaxIgnoredShown = 10;

struct Plan {
  std::vector<PlanRow> rows;
  std::vector<PlanError> errors;      // in line order, the first kMaxPlanErrors
  std::size_t moreErrors = 0;         // errors past those
  std::vector<std::string> ignored;   // columns read past that the list does not have
  std::size_t ignoredMore = 0;        // more of them, not named
};

// Larger plans are refused before they are read whole.
inline constexpr std::size_t kMaxPlanBytes = 16 * 1024 * 1024;

Plan ParsePlan(std::string_view text);

}  // namespace qm::cli
