#include "platform/ui/list_controls.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace qm {

namespace {

constexpr int kRedrawIntervalMs = 25;

}  // namespace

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

ActivityListBox::ActivityListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSortingEnabled(false);
  setItemDelegate(new Delegate(this));
  redraw_ = new QTimer(this);
  redraw_->setSingleShot(true);
  redraw_->setInterval(kRedrawIntervalMs);
  connect(redraw_, &QTimer::timeout, this, [this] { viewport()->setUpdatesEnabled(true); });
}

void ActivityListBox::AddLine(const QString& text) {
  if (!redraw_->isActive()) {
    viewport()->setUpdatesEnabled(false);
    redraw_->start();
  }
  addItem(text);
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

ReportListView::ReportListView(QWidget* parent) : QTreeWidget(parent) {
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
  redraw_ = new QTimer(this);
  redraw_->setSingleShot(true);
  redraw_->setInterval(kRedrawIntervalMs);
  connect(redraw_, &QTimer::timeout, this, [this] { viewport()->setUpdatesEnabled(true); });
}

void ReportListView::InsertRow(int row, QTreeWidgetItem* item) {
  if (!redraw_->isActive()) {
    viewport()->setUpdatesEnabled(false);
    redraw_->start();
  }
  insertTopLevelItem(row, item);
}

void ReportListView::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) emit Clicked();
}

}  // namespace qm
