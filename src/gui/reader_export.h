// The reader list as text: tab-separated rows for the clipboard and a CSV
// file of every reader with its configuration.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "protocol/device_table.h"

class QWidget;

namespace qm {

class ReportTableModel;

// A header line of the column titles, then the table's rows in the order
// given, cells joined by tabs, every line ending in CR LF.
QString ReaderRowsAsTabText(const ReportTableModel& table, std::span<const int> rows);

// Every row of the table in the order found, as the tool's one reader list
// (engine/reader_csv.h): the file quillmere-cli discover --csv prints and
// quillmere-cli apply takes back as a plan. adapter names the adapter the
// readers were found on.
QByteArray ExportCsv(const ReportTableModel& table,
                     const std::function<std::optional<DeviceEntry>(int)>& entryAt,
                     std::string_view adapter);

// Asks for the file to export to; nullopt when the user cancels. Tests put
// their own chooser in place of the save dialog (empty restores it).
std::optional<QString> ChooseExportFile(QWidget* owner);
void SetExportFileChooserForTesting(std::function<std::optional<QString>(QWidget*)> chooser);

}  // namespace qm
