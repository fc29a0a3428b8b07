// The models behind the main window's three lists. Rows arrive in batches (a
// frame's worth of a worker's results at a time), so each batch is one
// insertion for the views, and a row costs the same at 60,000 rows as at 10.
#pragma once

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "gui/data/dialog_template.h"

namespace qm {

struct AdapterInfo;
struct Ipv4Address;
struct DeviceEntry;

Qt::Alignment ToQtAlignment(TextAlign align);

// Rows of text cells under fixed columns (title, alignment, width). Every
// cell is aligned as its column's header.
class ReportTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ReportTableModel(std::span<const ColumnTemplate> columns, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  std::span<const ColumnTemplate> Columns() const { return columns_; }
  QString Text(int row, int column) const;

  // Appends rows (missing cells are empty) with one insertion.
  void AppendRows(std::vector<QStringList> rows);
  // Sets one column's cell in several rows; one change signal over the
  // rows touched. Rows out of range are skipped.
  void SetColumn(int column, std::span<const std::pair<int, QString>> cells);
  // Marks rows (a warning sign and a tooltip in the first column) with the
  // mark bits given, adding to those they have; one change signal over the
  // rows touched. Rows out of range are skipped.
  void MarkRows(std::span<const int> rows, unsigned marks = 1);
  bool Marked(int row) const;
  unsigned Marks(int row) const;
  void Clear();

 protected:
  // What each mark bit (bit i: texts[i]) means, for the tooltip and for
  // screen readers.
  void SetMarkTexts(std::vector<QString> texts) { markTexts_ = std::move(texts); }

 private:
  // The texts of a row's marks, one per line.
  QString MarkText(int row) const;

  std::span<const ColumnTemplate> columns_;
  // Each row's cells in one text, joined by U+001F (no cell holds a control
  // character: reader texts are made inert where they are decoded): a row of
  // four cells is one allocation, not five, which at a /16 of readers is
  // tens of megabytes.
  std::vector<QString> rows_;
  std::vector<unsigned> marks_;  // by row
  std::vector<QString> markTexts_;
};

// "Network Adapter", "IP Address": one row per address of an adapter, as
// "eth0 (Ethernet)" (", down" when it is) and "192.0.2.1/24".
class AdapterTableModel final : public ReportTableModel {
  Q_OBJECT
 public:
  explicit AdapterTableModel(QObject* parent = nullptr);
  // The row of one of the adapter's addresses; its first when address is null.
  static QStringList RowOf(const AdapterInfo& adapter, const Ipv4Address* address = nullptr);
};

// "IP Address", "ID", "Version", "MAC Addr". A marked row is a reader that
// shares its address with another, or whose MAC is also reported from
// another address.
class ReaderTableModel final : public ReportTableModel {
  Q_OBJECT
 public:
  static constexpr int kVersionColumn = 2;
  static constexpr unsigned kSharedAddressMark = 1;
  static constexpr unsigned kSharedMacMark = 2;
  static unsigned MarksOf(const DeviceEntry& entry);
  explicit ReaderTableModel(QObject* parent = nullptr);
  static QStringList RowOf(const DeviceEntry& entry);
};

// The reader list as the view shows it: sorted by a column (addresses in
// numeric order) and narrowed by a filter text. The logic numbers readers by
// their source row, so every view row is mapped back before it is used.
class ReaderViewModel final : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit ReaderViewModel(QObject* parent = nullptr);

  // Rows with the text in any column, ignoring case; empty shows every row.
  void SetFilterText(const QString& text);
  const QString& FilterText() const { return filter_; }

  // a.b.c.d with each part 0-255, as one number; false for anything else.
  static bool ParseDottedQuad(const QString& text, quint32* value);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QString filter_;
};

// The activity lines, oldest first, at most `capacity` of them: appending
// past it drops the oldest lines.
class ActivityListModel final : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit ActivityListModel(int capacity, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  int Capacity() const { return capacity_; }
  const QString& Line(int row) const { return lines_[static_cast<std::size_t>(row)]; }

  // Removes what overflows with one removal, then adds the lines with one
  // insertion.
  void Append(std::vector<QString> lines);
  void Clear();

 private:
  int capacity_;
  std::deque<QString> lines_;
};

}  // namespace qm
