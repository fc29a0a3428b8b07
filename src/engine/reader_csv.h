// The tool's one CSV form of a reader list: what quillmere-cli discover
// --csv prints, what the window's "Export Reader List..." writes, and what
// quillmere-cli apply reads back as its plan (cli/plan.h). Columns, in this
// order (kReaderCsvColumns):
//   adapter,address,id,version,extended_version,mac,ip,subnet_bits,gateway,
//   autoip,dhcp,bootp,shared_address,shared_mac,found_by
// Flags are 0 or 1; a reader that sent no configuration (or shares its
// address) leaves the configuration cells empty.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "protocol/device_table.h"

namespace qm {

inline constexpr std::array<std::string_view, 15> kReaderCsvColumns = {
    "adapter",     "address", "id",     "version", "extended_version", "mac",
    "ip",          "subnet_bits", "gateway", "autoip", "dhcp", "bootp",
    "shared_address", "shared_mac", "found_by"};

// One CSV field: quoted when it holds a comma, a semicolon, a tab, a quote,
// CR or LF; ill-formed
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

}  // namespace qm
