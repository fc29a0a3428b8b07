// The two kinds of list the main window has: a list box of text lines with a
// horizontal extent of its own, and a report-style list view whose clicks are
// told apart from keyboard selection changes.
#pragma once

#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

namespace qm {

// A list box in the manner of the platform's own: lines stay in the order they
// were added, several can be selected, and the horizontal scroll range is set
// from outside (SetHorizontalExtent) rather than from the lines' widths.
class ActivityListBox final : public QListWidget {
  Q_OBJECT
 public:
  explicit ActivityListBox(QWidget* parent = nullptr);

  int HorizontalExtent() const { return extent_; }
  void SetHorizontalExtent(int extent);

  // Appends a line. The list is redrawn at most every few milliseconds, so a
  // burst of lines from a worker, each one a round trip to this thread, does
  // not cost a redraw per line.
  void AddLine(const QString& text);

  // Control characters take no room and draw nothing; a line is measured and
  // shown in this form while the list keeps the text as given.
  static QString DisplayForm(const QString& text);

 private:
  class Delegate;
  int extent_ = 0;
  QTimer* redraw_;
};

// A report-style list view: full-row selection, several rows selectable, no
// sorting, no tree decoration. Clicked() follows every left-button click,
// also one on the empty area, after the view has updated its selection.
class ReportListView final : public QTreeWidget {
  Q_OBJECT
 public:
  explicit ReportListView(QWidget* parent = nullptr);

  // Appends or inserts a row whose cells are filled afterwards. Like the
  // activity list, the view is redrawn at most every few milliseconds while
  // rows keep coming.
  void InsertRow(int row, QTreeWidgetItem* item);

 signals:
  void Clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QTimer* redraw_;
};

}  // namespace qm
