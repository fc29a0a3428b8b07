#include "gui/reader_export.h"

#include <QFileDialog>
#include <QStringList>
#include <utility>

#include "gui/list_models.h"

namespace qm {

namespace {

std::function<std::optional<QString>(QWidget*)> g_chooser;

// A reader's texts come off the network: a tab or line break in one would
// shift the columns of the pasted table.
QString OneCell(QString text) {
  for (QChar& c : text) {
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      c = QLatin1Char(' ');
    }
  }
  return text;
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString YesNo(bool known, bool value) {
  if (!known) return {};
  return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

}  // namespace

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

QString CsvField(const QString& text) {
  const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                      text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
  if (!quoted) return text;
  QString field = text;
  field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + field + QLatin1Char('"');
}

QByteArray ReaderListCsv(const ReportTableModel& table,
                         const std::function<std::optional<DeviceEntry>(int)>& entryAt) {
  const int columns = table.columnCount();
  QStringList cells;
  for (int column = 0; column < columns; ++column) {
    cells << CsvField(table.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  }
  cells << QStringLiteral("Configured IP Address") << QStringLiteral("Gateway")
        << QStringLiteral("# Subnet Bits") << QStringLiteral("AutoIP") << QStringLiteral("DHCP")
        << QStringLiteral("BootP");
  QString text = cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  for (int row = 0; row < table.rowCount(); ++row) {
    cells.clear();
    for (int column = 0; column < columns; ++column) cells << CsvField(table.Text(row, column));
    const std::optional<DeviceEntry> entry = entryAt ? entryAt(row) : std::nullopt;
    // The configuration is known once the reader has sent it.
    const bool known = entry && !entry->ConfigIpText.empty();
    cells << CsvField(known ? FromUtf8(entry->ConfigIpText) : QString())
          << CsvField(known ? FromUtf8(entry->ConfigGatewayText) : QString())
          << (known && entry->ConfigSubnetBits >= 0 ? QString::number(entry->ConfigSubnetBits)
                                                    : QString())
          << YesNo(known, known && entry->ConfigAutoIp) << YesNo(known, known && entry->ConfigDhcp)
          << YesNo(known, known && entry->ConfigBootP);
    text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  }
  return text.toUtf8();
}

std::optional<QString> ChooseExportFile(QWidget* owner) {
  if (g_chooser) return g_chooser(owner);
  QFileDialog dialog(owner, QStringLiteral("Export Reader List"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.setNameFilters(
      {QStringLiteral("Comma-Separated Values (*.csv)"), QStringLiteral("All Files (*)")});
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}

void SetExportFileChooserForTesting(std::function<std::optional<QString>(QWidget*)> chooser) {
  g_chooser = std::move(chooser);
}

}  // namespace qm
