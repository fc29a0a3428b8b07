// The reader list as text: tab-separated rows for the clipboard and a CSV
// file of every reader with its configuration.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <span>

#include "protocol/device_table.h"

class QWidget;

namespace qm {

class ReportTableModel;

// A header line of the column titles, then the table's rows in the order
// given, cells joined by tabs, every line ending in CR LF.
QString ReaderRowsAsTabText(const ReportTableModel& table, std::span<const int> rows);

// One field as RFC 4180 writes it: quoted, with quotes doubled, when it holds
// a comma, a quote or a line break.
QString CsvField(const QString& text);

// Every row of the table in its order, the list's columns followed by the
// reader's configuration from entryAt(row) (empty while unknown). UTF-8,
// CR LF line ends, a header line first.
QByteArray ReaderListCsv(const ReportTableModel& table,
                         const std::function<std::optional<DeviceEntry>(int)>& entryAt);

// Asks for the file to export to; nullopt when the user cancels. Tests put
// their own chooser in place of the save dialog (empty restores it).
std::optional<QString> ChooseExportFile(QWidget* owner);
void SetExportFileChooserForTesting(std::function<std::optional<QString>(QWidget*)> chooser);

}  // namespace qm
