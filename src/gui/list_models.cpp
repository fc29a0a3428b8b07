/*
 * Keeps the rows behind the table and line lists and reports changes to attached views through
 * Qt's model signals. A ReportTableModel row is one string of joined cells plus a word of mark
 * bits at the same index; AppendRows and SetColumn write the string, and Text cuts a cell back out
 * for data(). The adapter and reader models supply the columns and turn an entry into cells.
 * ReaderViewModel filters and sorts a table for display without moving its rows. ActivityListModel
 * stands apart: a list of lines with a fixed capacity that drops its oldest.
 */
#include "gui/list_models.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <algorithm>
#include <iterator>

#include "base/adapters.h"
#include "protocol/device_table.h"

namespace qm {

namespace {

QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Marks the border between cells in a stored row. A cell's text must not contain it, or the cells
// after it would shift by one column.
constexpr QChar kCellSeparator(0x1F);

// Empty cells keep their place: "a", "" and "c" become a, two separators and c, so c is still
// found in column 2.
QString JoinedCells(const QStringList& cells) {
  QString joined;
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (i > 0) joined += kCellSeparator;
    joined += cells[i];
  }
  return joined;
}

}  // namespace

Qt::Alignment ToQtAlignment(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return Qt::AlignHCenter;
    case TextAlign::Right:
      return Qt::AlignRight;
    case TextAlign::Left:
      break;
  }
  return Qt::AlignLeft;
}

ReportTableModel::ReportTableModel(std::span<const ColumnTemplate> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns) {}

// A valid parent is a row, and rows have no children. A tree view asks for them, and any other
// answer would nest the table within itself.
int ReportTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  // Marks belong to the whole row but show in its first column, as an icon, extra tooltip text and
  // an accessible description.
  const bool mark = index.column() == 0 && Marked(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return Text(index.row(), index.column());
    // The whole text also where a narrow column cuts it short.
    case Qt::ToolTipRole:
      return mark ? Text(index.row(), index.column()) + QStringLiteral("\n") + MarkText(index.row())
                  : Text(index.row(), index.column());
    case Qt::DecorationRole:
      if (!mark) return {};
      return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case Qt::AccessibleDescriptionRole:
      if (!mark) return {};
      return MarkText(index.row());
    case Qt::TextAlignmentRole:
      // Cells take the alignment of their column's header, so that titles and contents line up.
      return headerData(index.column(), Qt::Horizontal, role);
    default:
      return {};
  }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const ColumnTemplate& column = columns_[static_cast<std::size_t>(section)];
  switch (role) {
    case Qt::DisplayRole:
      return QCoreApplication::translate("MainWindow", column.title);
    case Qt::TextAlignmentRole:
      return int(ToQtAlignment(column.align) | Qt::AlignVCenter);
    default:
      return {};
  }
}

// Skips one separator per column: for column 2 of a|b|c, with | as the separator, start goes from
// 0 to 2 to 4, where c begins. A row with too few cells yields an empty string.
QString ReportTableModel::Text(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0) return {};
  const QString& joined = rows_[static_cast<std::size_t>(row)];
  qsizetype start = 0;
  for (int c = 0; c < column; ++c) {
    start = joined.indexOf(kCellSeparator, start);
    if (start < 0) return QString();
    ++start;
  }
  qsizetype end = joined.indexOf(kCellSeparator, start);
  // The last cell has no separator after it and runs to the end of the row.
  if (end < 0) end = joined.size();
  return joined.mid(start, end - start);
}

void ReportTableModel::AppendRows(std::vector<QStringList> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  // Qt takes the last row inclusively: three rows added to five are announced as 5 to 7.
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  for (const QStringList& cells : rows) rows_.push_back(JoinedCells(cells));
  // Gives the new rows empty marks. It has to happen before endInsertRows(), when views may ask
  // for the rows, and MarkRows() relies on both vectors having the same length.
  marks_.resize(rows_.size(), 0);
  endInsertRows();
}

// Replaces one column's text in the given rows. Rows out of range are skipped, and for a row given
// twice the later text stays.
void ReportTableModel::SetColumn(int column, std::span<const std::pair<int, QString>> cells) {
  if (column < 0 || column >= columnCount()) return;
  int top = -1;
  int bottom = -1;
  for (const auto& [row, text] : cells) {
    if (row < 0 || row >= rowCount()) continue;
    QString& joined = rows_[static_cast<std::size_t>(row)];
    // A row stored with fewer cells is padded first: one with two cells grows to four before
    // column 3 is set.
    QStringList rowCells = joined.split(kCellSeparator);
    while (rowCells.size() <= column) rowCells.append(QString());
    rowCells[column] = text;
    joined = JoinedCells(rowCells);
    top = top < 0 ? row : std::min(top, row);
    bottom = std::max(bottom, row);
  }
  // One signal covers the span from the lowest to the highest changed row: changes to rows 7 and 2
  // report 2 to 7, including the untouched rows between. Nothing is sent when no row was valid.
  if (top >= 0) emit dataChanged(index(top, column), index(bottom, column), {Qt::DisplayRole});
}

void ReportTableModel::MarkRows(std::span<const int> rows, unsigned marks) {
  int top = -1;
  int bottom = -1;
  for (const int row : rows) {
    if (row < 0 || row >= rowCount()) continue;
    // Marks add up over calls, because bits are only set here; Clear() drops them together with
    // the rows.
    marks_[static_cast<std::size_t>(row)] |= marks;
    top = top < 0 ? row : std::min(top, row);
    bottom = std::max(bottom, row);
  }
  if (top >= 0) {
    emit dataChanged(index(top, 0), index(bottom, 0),
                     {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
  }
}

unsigned ReportTableModel::Marks(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < marks_.size()
             ? marks_[static_cast<std::size_t>(row)]
             : 0;
}

bool ReportTableModel::Marked(int row) const { return Marks(row) != 0; }

// Bit n stands for the text at index n, so marks of 3 give the first two texts on separate lines.
// Bits without a text are left out. The shift limits the list to as many texts as an unsigned has
// bits.
QString ReportTableModel::MarkText(int row) const {
  QStringList texts;
  const unsigned marks = Marks(row);
  for (std::size_t bit = 0; bit < markTexts_.size(); ++bit) {
    if ((marks & (1u << bit)) != 0) texts << markTexts_[bit];
  }
  return texts.join(QLatin1Char('\n'));
}

void ReportTableModel::Clear() {
  beginResetModel();
  rows_.clear();
  marks_.clear();
  endResetModel();
}

AdapterTableModel::AdapterTableModel(QObject* parent)
    : ReportTableModel(AdapterListColumns(), parent) {}

QStringList AdapterTableModel::RowOf(const AdapterInfo& adapter, const Ipv4Address* address) {
  const std::vector<Ipv4Address> addresses = AdapterAddresses(adapter);
  // Without a given address the adapter's first one is shown. The pointer then refers into the
  // local vector, so it must not outlive this function. An adapter with no addresses falls back to
  // its Address text.
  if (address == nullptr && !addresses.empty()) address = &addresses.front();
  const std::string shown = address ? AddressWithPrefix(*address) : adapter.Address;
  QString name = ToQString(adapter.Description);
  if (!adapter.Up) name += QCoreApplication::translate("MainWindow", ", down");
  return {name, ToQString(shown)};
}

ReaderTableModel::ReaderTableModel(QObject* parent)
    : ReportTableModel(DeviceListColumns(), parent) {
  // MarkText() pairs texts with bits by position: the first belongs to bit 0, the second to bit 1.
  // Their order has to agree with the mark constants that MarksOf() combines.
  SetMarkTexts({QCoreApplication::translate(
                    "MainWindow",
                    "Another reader answers from this address: their extended versions and "
                    "configurations cannot be told apart and are not shown. Give one of them a "
                    "new IP Address."),
                QCoreApplication::translate(
                    "MainWindow",
                    "This MAC address is also reported from another address: which of them is "
                    "the reader cannot be told, so no change is sent to it. Take the device that "
                    "copies it off the network.")});
}

unsigned ReaderTableModel::MarksOf(const DeviceEntry& entry) {
  return (entry.SharedAddress ? kSharedAddressMark : 0u) | (entry.SharedMac ? kSharedMacMark : 0u);
}

QStringList ReaderTableModel::RowOf(const DeviceEntry& entry) {
  // A cell's column is just its position, so this order has to follow DeviceListColumns().
  return {ToQString(entry.SenderIpText), ToQString(entry.IdText), ToQString(entry.VersionText),
          ToQString(entry.MacText)};
}

ReaderViewModel::ReaderViewModel(QObject* parent) : QSortFilterProxyModel(parent) {
  // Unsorted until a header is clicked: rows stay in the order found.
  setDynamicSortFilter(true);
}

void ReaderViewModel::SetFilterText(const QString& text) {
  if (text == filter_) return;
  filter_ = text;
  invalidateRowsFilter();
}

bool ReaderViewModel::ParseDottedQuad(const QString& text, quint32* value) {
  const QStringList parts = text.split(QLatin1Char('.'));
  if (parts.size() != 4) return false;
  quint32 number = 0;
  for (const QString& part : parts) {
    if (part.isEmpty() || part.size() > 3) return false;
    bool ok = false;
    const uint octet = part.toUInt(&ok, 10);
    // toUInt() would accept a sign, as in "+5"; the check of the first character refuses it.
    if (!ok || octet > 255 || !part.front().isDigit()) return false;
    number = (number << 8) | octet;
  }
  *value = number;
  return true;
}

// Goes by the form of the two cells, not by their column: a pair of dotted quads compares as
// numbers, other pairs as text without regard to case.
bool ReaderViewModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QString a = left.data(Qt::DisplayRole).toString();
  const QString b = right.data(Qt::DisplayRole).toString();
  quint32 x = 0;
  quint32 y = 0;
  const bool aIsAddress = ParseDottedQuad(a, &x);
  const bool bIsAddress = ParseDottedQuad(b, &y);
  // As text, 10.0.0.10 would come before 10.0.0.9.
  if (aIsAddress && bIsAddress) return x < y;
  // When just one of them is an address it sorts first, which keeps addresses together ahead of
  // other text in ascending order.
  if (aIsAddress != bIsAddress) return aIsAddress;
  return a.compare(b, Qt::CaseInsensitive) < 0;
}

// A row stays when any one of its cells contains the filter text; a match cannot run across two
// cells.
bool ReaderViewModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (filter_.isEmpty()) return true;
  const QAbstractItemModel* source = sourceModel();
  for (int column = 0; column < source->columnCount(sourceParent); ++column) {
    const QString cell = source->index(sourceRow, column, sourceParent).data().toString();
    if (cell.contains(filter_, Qt::CaseInsensitive)) return true;
  }
  return false;
}

// A capacity below 1 is raised to 1, so that a batch that is not empty always leaves at least one
// line in the list.
ActivityListModel::ActivityListModel(int capacity, QObject* parent)
    : QAbstractListModel(parent), capacity_(std::max(capacity, 1)) {}

int ActivityListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant ActivityListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  // The view shows the tooltip only for a line it cannot show whole.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return Line(index.row());
  return {};
}

// Makes room first, then adds. With a capacity of 5, four lines and a batch of three, overflow is
// 2: rows 0 and 1 go, and the new lines become rows 2 to 4.
void ActivityListModel::Append(std::vector<QString> lines) {
  if (lines.empty()) return;
  // Lines that would be dropped within this same batch never enter the list.
  auto begin = lines.begin();
  if (lines.size() > static_cast<std::size_t>(capacity_)) begin = lines.end() - capacity_;
  const int adding = static_cast<int>(lines.end() - begin);
  // adding is at most the capacity here, so overflow cannot exceed the number of lines held and
  // the erase stays in range.
  const int overflow = rowCount() + adding - capacity_;
  if (overflow > 0) {
    beginRemoveRows({}, 0, overflow - 1);
    lines_.erase(lines_.begin(), lines_.begin() + overflow);
    endRemoveRows();
  }
  // Counted again because the removal has moved the end of the list. The removal must be finished
  // before the insertion is announced.
  const int first = rowCount();
  beginInsertRows({}, first, first + adding - 1);
  lines_.insert(lines_.end(), std::make_move_iterator(begin), std::make_move_iterator(lines.end()));
  endInsertRows();
}

void ActivityListModel::Clear() {
  beginResetModel();
  lines_.clear();
  endResetModel();
}

}  // namespace qm
