#include "engine/reader_csv.h"

#include "base/text.h"
#include "protocol/codec.h"

namespace qm {
namespace {

const char* Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

std::string CsvField(std::string_view text) {
  std::string valid = ValidUtf8(text);
  // A spreadsheet evaluates a cell that starts like a formula; a reader's
  // text must stay text there.
  if (SpreadsheetWouldEvaluate(valid)) valid.insert(0, 1, '\'');
  // Quoted when it holds the separator of any common locale (a comma, a
  // semicolon as German and many others split on, a tab), a quote or a line
  // break: split on another separator, a bare cell could start a formula.
  if (valid.find_first_of(",;\t\"\r\n") == std::string::npos) return valid;
  std::string field = "\"";
  for (char c : valid) {
    if (c == '"') field += '"';
    field.push_back(c);
  }
  field += '"';
  return field;
}

bool SpreadsheetWouldEvaluate(std::string_view cell) {
  return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
}

std::string ReaderCsvHeader() {
  std::string header;
  for (std::string_view name : kReaderCsvColumns) {
    if (!header.empty()) header += ',';
    header += name;
  }
  return header + "\r\n";
}

std::string ReaderCsvLine(const DeviceEntry& r, std::string_view adapter) {
  std::string csv = CsvField(adapter) + ',' + CsvField(r.SenderIpText) + ',' + CsvField(r.IdText) +
                    ',' + CsvField(r.VersionText) + ',' + CsvField(r.ExtendedVersionText) + ',' +
                    CsvField(r.MacText) + ',';
  // A shared address's replies reach neither reader: nothing of them is known.
  if (HasConfiguration(r) && !r.SharedAddress) {
    csv += CsvField(r.ConfigIpText) + ',' + std::to_string(r.ConfigSubnetBits) + ',' +
           CsvField(r.ConfigGatewayText) + ',' + Flag(r.ConfigAutoIp) + ',' + Flag(r.ConfigDhcp) +
           ',' + Flag(r.ConfigBootP);
  } else {
    csv += ",,,,,";
  }
  csv += ',';
  csv += Flag(r.SharedAddress);
  csv += ',';
  csv += Flag(r.SharedMac);
  csv += ',';
  csv += FoundByText(r);
  csv += "\r\n";
  return csv;
}

std::string ReaderListCsv(std::span<const DeviceEntry> readers, std::string_view adapter) {
  std::string csv = ReaderCsvHeader();
  for (const DeviceEntry& r : readers) csv += ReaderCsvLine(r, adapter);
  return csv;
}

}  // namespace qm
