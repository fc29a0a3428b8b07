#include "gui/list_controls.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelection>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

namespace qm {

// Every line is as wide as the extent: with uniform item sizes the view then
// scrolls exactly as far as the extent, as the platform's list box does.
class ActivityListBox::Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(ActivityListBox* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(list_->HorizontalExtent());
    return size;
  }

  QString displayText(const QVariant& value, const QLocale& locale) const override {
    return DisplayForm(QStyledItemDelegate::displayText(value, locale));
  }

 private:
  ActivityListBox* list_;
};

ActivityListBox::ActivityListBox(int capacity, QWidget* parent)
    : QListView(parent), model_(new ActivityListModel(capacity, this)) {
  setModel(model_);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new Delegate(this));
}

int ActivityListBox::MeasureLine(const QString& text) const {
  return QFontMetrics(font()).horizontalAdvance(DisplayForm(text));
}

void ActivityListBox::AddLines(std::vector<QString> lines) {
  if (lines.empty()) return;
  // Every line counts towards the widest, also one that a full list drops
  // again within this batch.
  const QFontMetrics metrics(font());
  for (const QString& text : lines) {
    widestLineWidth_ = std::max(widestLineWidth_, metrics.horizontalAdvance(DisplayForm(text)));
  }
  model_->Append(std::move(lines));
  scrollTo(model_->index(model_->rowCount() - 1), QAbstractItemView::PositionAtTop);
  // The extent only grows: dropped or cleared lines never narrow it.
  if (extent_ < widestLineWidth_) SetHorizontalExtent(widestLineWidth_);
}

void ActivityListBox::Clear() {
  model_->Clear();
  widestLineWidth_ = 0;
}

void ActivityListBox::SelectAll() {
  const int rows = model_->rowCount();
  if (rows == 0) return;
  selectionModel()->select(QItemSelection(model_->index(0), model_->index(rows - 1)),
                           QItemSelectionModel::Select);
}

std::vector<int> ActivityListBox::SelectedRows() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

QString ActivityListBox::SelectedText() const {
  QString text;
  for (int row : SelectedRows()) {
    text += model_->Line(row);
    text += QStringLiteral("\r\n");
  }
  return text;
}

void ActivityListBox::SetHorizontalExtent(int extent) {
  extent_ = extent < 0 ? 0 : extent;
  // The cached item size is dropped by a new layout, which asks the delegate again.
  doItemsLayout();
}

QString ActivityListBox::DisplayForm(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (QChar c : text) {
    // The base delegate turns line feeds into line separators, which would
    // make a second line that a one-line row shows as an ellipsis.
    const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
    const bool separator = c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    if (!control && !separator) shown.append(c);
  }
  return shown;
}

bool ActivityListBox::LineCutShort(int row) const {
  if (row < 0 || row >= count()) return false;
  // The delegate draws the text this far in from the item's left edge.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const QRect item = visualRect(model_->index(row));
  const int left = item.left() + margin;
  return left < 0 || left + MeasureLine(line(row)) + margin > viewport()->width();
}

bool ActivityListBox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // A line shown whole needs no tooltip; a success line or a warning
    // cut off at the right edge gets its whole text. The text came partly
    // off the network: it is shown as plain text, wrapped to the screen.
    if (index.isValid() && LineCutShort(index.row())) {
      const QString text = DisplayForm(index.data(Qt::ToolTipRole).toString());
      QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal),
                         viewport(), visualRect(index));
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QListView::viewportEvent(event);
}

bool ReportListView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal),
                         viewport(), visualRect(index));
    }
    return true;
  }
  return QTreeView::viewportEvent(event);
}

void ActivityListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QListView::mousePressEvent(event);
}

ReportListView::ReportListView(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideRight);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(false);
}

void ReportListView::SetTable(ReportTableModel* table, QSortFilterProxyModel* view) {
  table_ = table;
  view_ = view;
  if (view_) {
    view_->setSourceModel(table);
    setModel(view_);
    // No sort column until the user clicks a header: rows show as found.
    header()->setSectionsClickable(true);
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
  } else {
    setModel(table);
  }
  int column = 0;
  for (const ColumnTemplate& c : table->Columns()) setColumnWidth(column++, c.width);
}

int ReportListView::SourceRow(int viewRow) const {
  if (!view_) return viewRow >= 0 && table_ && viewRow < table_->rowCount() ? viewRow : -1;
  return view_->mapToSource(view_->index(viewRow, 0)).row();
}

int ReportListView::ViewRow(int sourceRow) const {
  if (!view_) return sourceRow >= 0 && table_ && sourceRow < table_->rowCount() ? sourceRow : -1;
  return view_->mapFromSource(table_->index(sourceRow, 0)).row();
}

int ReportListView::FirstSelectedRow() const {
  if (!selectionModel()) return -1;
  int first = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (first < 0 || range.top() < first) first = range.top();
  }
  return first < 0 ? -1 : SourceRow(first);
}

bool ReportListView::SelectRow(int row) {
  const int viewRow = ViewRow(row);
  if (viewRow < 0 || !selectionModel()) return false;
  const QModelIndex index = model()->index(viewRow, 0);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
  return true;
}

std::vector<int> ReportListView::SelectedRowsInViewOrder() const {
  std::vector<int> viewRows;
  if (!selectionModel()) return viewRows;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) viewRows.push_back(row);
  }
  std::sort(viewRows.begin(), viewRows.end());
  viewRows.erase(std::unique(viewRows.begin(), viewRows.end()), viewRows.end());
  for (int& row : viewRows) row = SourceRow(row);
  return viewRows;
}

void ReportListView::mouseReleaseEvent(QMouseEvent* event) {
  QTreeView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) emit Clicked();
}

}  // namespace qm
