// The tool's one CSV form of a reader list: what quillmere-cli discover
// --csv prints, what the window's "Export Reader List..." writes, and what
// quillmere-cli apply reads back as its plan. Columns, in this order:
//   adapter,address,id,version,extended_version,mac,ip,subnet_bits,gateway,
//   autoip,dhcp,bootp,shared_address,shared_mac
// Flags are 0 or 1; a reader that sent no configuration (or shares its
// address) leaves the configuration cells empty.
//
// A plan is any CSV (RFC 4180, LF or CR LF line ends, an optional UTF-8 byte
// order mark) whose header names its columns, in any order: mac is required;
// ip, subnet_bits, gateway, autoip, dhcp, bootp and clear_gateway are the
// wanted values (an empty cell is a value not given); the list's other
// columns are read past, and any further column is reported and read past.
// Every row is checked as the window checks its fields; the readers are not
// known here.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/validation.h"
#include "protocol/device_table.h"

namespace qm {

// One CSV field: quoted when it holds a comma, a quote, CR or LF; ill-formed
// UTF-8 replaced; a leading ' when a spreadsheet would evaluate it.
std::string CsvField(std::string_view text);
// The cell starts with = + - @, a tab or CR, which a spreadsheet reads as
// the start of a formula.
bool SpreadsheetWouldEvaluate(std::string_view cell);

// The header line, CR LF included.
std::string ReaderCsvHeader();
// One reader's line, CR LF included. adapter names the adapter it answered
// on (an interface name such as eth0, or its address).
std::string ReaderCsvLine(const DeviceEntry& reader, std::string_view adapter);
// A whole list, header first: the window's export calls this with the
// readers of its list and the selected adapter's name.
std::string ReaderListCsv(std::span<const DeviceEntry> readers, std::string_view adapter);

// A MAC address in the reader table's form (00-1A-2B-3C-4D-5E), from six
// hex pairs separated by '-' or ':' in either case; nullopt otherwise.
std::optional<std::string> CanonicalMac(std::string_view text);

// The window's checks of the new-parameter fields alone, before any reader
// is chosen: 0, or the failure number for ValidationFailureMessage.
int CheckParameterFields(const NewParameterFields& fields);

// What set's options or a plan row ask for: the new-parameter fields, with
// each automatic mode turned on, turned off, or not named (nullopt: kept as
// the reader reports it).
struct WantedFields {
  std::string ip{};
  std::string gateway{};
  std::string subnetBits{};
  std::optional<bool> autoIp{}, dhcp{}, bootP{};
  bool clearGateway = false;

  // No value at all: nothing to change.
  bool AsksNothing() const;
};

// How messages name each value: set's options ("--gateway") or the plan's
// columns ("column gateway"), and a mode or the clearing turned on
// ("--dhcp", "dhcp=1").
struct FieldNames {
  std::string_view ip, gateway, subnetBits, clearGatewayOn;
  std::string_view modeOn[3];  // AutoIP, DHCP, BootP
};
inline constexpr FieldNames kOptionNames{"--ip", "--gateway", "--subnet-bits", "--clear-gateway",
                                         {"--autoip", "--dhcp", "--bootp"}};
inline constexpr FieldNames kColumnNames{"column ip", "column gateway", "column subnet_bits",
                                         "clear_gateway=1", {"autoip=1", "dhcp=1", "bootp=1"}};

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

struct Plan {
  std::vector<PlanRow> rows;
  std::vector<PlanError> errors;    // in line order
  std::vector<std::string> ignored;  // columns read past that the list does not have
};

// Larger plans are refused before they are read whole.
inline constexpr std::size_t kMaxPlanBytes = 16 * 1024 * 1024;

Plan ParsePlan(std::string_view text);

}  // namespace qm
