// Output forms shared by the commands: JSON strings, RFC 4180 CSV fields,
// aligned tables, and the reader record in each form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/adapters.h"
#include "protocol/device_table.h"

namespace qm::cli {

// A JSON string literal, quotes included; ill-formed UTF-8 replaced.
std::string JsonString(std::string_view text);
// One CSV field: quoted when it holds a comma, a quote, CR or LF.
std::string CsvField(std::string_view text);
// Columns padded to their widest cell (in characters); two spaces apart, no
// trailing blanks. The first row is the heading.
std::string Table(const std::vector<std::vector<std::string>>& rows);
// User text for a message: valid UTF-8, controls shown as '?', cut after
// maxCharacters with "...".
std::string Shown(std::string_view text, std::size_t maxCharacters = 60);

// Interface name and kind from an adapter description "name (kind)".
std::string AdapterName(const AdapterInfo& adapter);
std::string AdapterKind(const AdapterInfo& adapter);

// {"address":...,"subnet_bits":...} or null.
std::string ConfigurationJson(const DeviceEntry& entry);

std::string ReadersJson(const std::vector<DeviceEntry>& readers);
std::string ReadersCsv(const std::vector<DeviceEntry>& readers);
std::string ReadersTable(const std::vector<DeviceEntry>& readers);

}  // namespace qm::cli
