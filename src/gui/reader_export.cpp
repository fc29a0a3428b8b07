/*
 * Turns a reader table into tab-separated text for pasting or CSV bytes for a file, and asks the
 * user where to save. The two formats take different paths: the tab text is built from the cells
 * the table displays, while the CSV is built from the device entries a callback supplies for each
 * row. Nothing here writes a file; callers get the text, the bytes or the chosen path.
 */
#include "gui/reader_export.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStringList>
#include <utility>

#include "engine/reader_csv.h"
#include "gui/list_models.h"

namespace qm {

namespace {

// Empty means the real dialog is shown.
std::function<std::optional<QString>(QWidget*)> g_chooser;

// A reader's texts come off the network: a tab or line break in one would
// shift the columns of the pasted table, and a cell that starts like a
// formula would be evaluated by the spreadsheet it is pasted into.
QString OneCell(QString text) {
  // Tested before the loop, while the first character is still the original one and not a space
  // put in its place.
  if (SpreadsheetWouldEvaluate(text.left(1).toStdString())) text.prepend(QLatin1Char('\''));
  for (QChar& c : text) {
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      c = QLatin1Char(' ');
    }
  }
  return text;
}

}  // namespace

// The header line comes first, even when rows is empty; rows follow in the order given, and a
// repeated index is written twice.
QString ReaderRowsAsTabText(const ReportTableModel& table, std::span<const int> rows) {
  const int columns = table.columnCount();
  QStringList cells;
  for (int column = 0; column < columns; ++column) {
    cells << OneCell(table.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  }
  QString text = cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  for (int row : rows) {
    cells.clear();
    for (int column = 0; column < columns; ++column) cells << OneCell(table.Text(row, column));
    text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  }
  return text;
}

QByteArray ExportCsv(const ReportTableModel& table,
                     const std::function<std::optional<DeviceEntry>(int)>& entryAt,
                     std::string_view adapter) {
  std::vector<DeviceEntry> readers;
  readers.reserve(static_cast<std::size_t>(table.rowCount()));
  for (int row = 0; row < table.rowCount(); ++row) {
    // A row without an entry is left out, and an empty entryAt leaves out every row.
    if (std::optional<DeviceEntry> entry = entryAt ? entryAt(row) : std::nullopt) {
      readers.push_back(std::move(*entry));
    }
  }
  const std::string csv = ReaderListCsv(readers, adapter);
  return QByteArray(csv.data(), static_cast<qsizetype>(csv.size()));
}

std::optional<QString> ChooseExportFile(QWidget* owner) {
  if (g_chooser) return g_chooser(owner);
  QFileDialog dialog(owner, QCoreApplication::translate("ReaderExport", "Export Reader List"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without a suffix gets this one: "readers" becomes "readers.csv".
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.setNameFilters(
      {QCoreApplication::translate("ReaderExport", "Comma-Separated Values (*.csv)"),
       QCoreApplication::translate("ReaderExport", "All Files (*)")});
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}

void SetExportFileChooserForTesting(std::function<std::optional<QString>(QWidget*)> chooser) {
  g_chooser = std::move(chooser);
}

}  // namespace qm
