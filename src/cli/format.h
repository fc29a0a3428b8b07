// Output forms shared by the commands: JSON strings, RFC 4180 CSV fields,
// aligned tables, and the reader record in each form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/adapters.h"
#include "protocol/device_table.h"

namespace qm::cli {

// A reader as a search found it, and the adapter it answered on.
// A reader of the last search: a view of the session's own record of it,
// so that a /16 of readers is held once.
struct FoundReader {
  std::size_t adapter = 0;  // index into the chosen adapters
  const DeviceEntry& entry;
};

struct ChosenAdapter {
  std::string name;     // interface name (eth0)
  std::string address;  // the IPv4 address searched on
};

// A JSON string literal, quotes included; ill-formed UTF-8 replaced.
std::string JsonString(std::string_view text);
// Columns padded to their widest cell (in characters); two spaces apart, no
// trailing blanks. The first row is the heading.
std::string Table(const std::vector<std::vector<std::string>>& rows);
// User text for a message: printable UTF-8, every other byte as \xHH, cut
// after maxCharacters with "...".
std::string Shown(std::string_view text, std::size_t maxCharacters = 60);

// The hardware kind of "eth0 (Ethernet)": "Ethernet"; "" when none is given.
std::string AdapterKind(const AdapterInfo& adapter);

// {"ip":...,"subnet_bits":...,"gateway":...,"autoip":...} (the CSV's order), or
// null when the reader sent none or shares its address.
std::string ConfigurationJson(const DeviceEntry& entry);

// The reader records; the CSV is the tool's one reader list (engine/reader_csv.h).
// One reader's JSON object, as ReadersJson writes it (no separator).
std::string ReaderJson(const FoundReader& reader, const std::vector<ChosenAdapter>& adapters);
std::string ReadersJson(const std::vector<FoundReader>& readers,
                        const std::vector<ChosenAdapter>& adapters);
std::string ReadersCsv(const std::vector<FoundReader>& readers,
                       const std::vector<ChosenAdapter>& adapters);
std::string ReadersTable(const std::vector<FoundReader>& readers,
                         const std::vector<ChosenAdapter>& adapters);

}  // namespace qm::cli
