// The two kinds of list the main window has: a list box of text lines with a
// horizontal extent of its own, and a report-style list view whose clicks are
// told apart from keyboard selection changes.
#pragma once

#include <QListView>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <vector>

#include "gui/list_models.h"

namespace qm {

// A list box in the manner of the platform's own: lines stay in the order they
// were added, several can be selected, and the horizontal scroll range is set
// from outside (SetHorizontalExtent) rather than from the lines' widths.
class ActivityListBox final : public QListView {
  Q_OBJECT
 public:
  // capacity: lines kept; the oldest go first.
  explicit ActivityListBox(int capacity, QWidget* parent = nullptr);

  ActivityListModel* Lines() const { return model_; }
  int count() const { return model_->rowCount(); }
  QString line(int row) const { return model_->Line(row); }

  // Appends lines as one insertion, scrolls the newest into view and widens
  // the extent to the widest line seen since the last Clear().
  void AddLines(std::vector<QString> lines);
  // Empties the list and forgets the widest line; the extent stays.
  void Clear();
  // Every line, as one selection range.
  void SelectAll();
  // Selected rows, ascending.
  std::vector<int> SelectedRows() const;
  // The selected lines, top to bottom, each followed by CR LF.
  QString SelectedText() const;

  int HorizontalExtent() const { return extent_; }
  void SetHorizontalExtent(int extent);
  int WidestLineWidth() const { return widestLineWidth_; }
  // Width of a line as the list draws it, in pixels.
  int MeasureLine(const QString& text) const;

  // Control characters take no room and draw nothing; a line is measured and
  // shown in this form while the list keeps the text as given.
  static QString DisplayForm(const QString& text);
  // True when the row's text does not fit in the list as it is scrolled
  // now: its tooltip then shows the whole line.
  bool LineCutShort(int row) const;

 protected:
  bool viewportEvent(QEvent* event) override;
  // A right-click only opens the menu: it keeps the lines the user selected.
  void mousePressEvent(QMouseEvent* event) override;

 private:
  class Delegate;
  ActivityListModel* model_;
  int extent_ = 0;
  int widestLineWidth_ = 0;
};

// A report-style list view: full-row selection, several rows selectable, no
// tree decoration. Clicked() follows every left-button click, also one on
// the empty area, after the view has updated its selection. Rows are
// numbered as in its table (the source); a view model in between may sort
// and filter them.
class ReportListView final : public QTreeView {
  Q_OBJECT
 public:
  explicit ReportListView(QWidget* parent = nullptr);

  // Shows the table through view (sorting and filtering; nullptr shows it
  // as it is), with its columns' widths. A header click sorts when view is set.
  void SetTable(ReportTableModel* table, QSortFilterProxyModel* view = nullptr);
  ReportTableModel* Table() const { return table_; }
  QSortFilterProxyModel* ViewModel() const { return view_; }

  // The table row shown at view row viewRow, and back; -1 when none.
  int SourceRow(int viewRow) const;
  int ViewRow(int sourceRow) const;
  // The table row of the topmost selected view row, or -1 when none is.
  int FirstSelectedRow() const;
  // Selects table row `row` alone, makes it current and scrolls to it;
  // false, and nothing changed, when the view does not show it (filtered
  // out, or no such row).
  bool SelectRow(int row);
  // Table rows of the selected view rows, top to bottom as shown.
  std::vector<int> SelectedRowsInViewOrder() const;

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Tooltips as plain text: a reader's texts come off the network, and a
  // tooltip would otherwise render one that looks like markup.
  bool viewportEvent(QEvent* event) override;

 private:
  ReportTableModel* table_ = nullptr;
  QSortFilterProxyModel* view_ = nullptr;
};

}  // namespace qm
