// The main window's layout: the template's places, moved and stretched by
// the client area's difference from the template's size.
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/main_window.h"
#include "gui/main_window_parts.h"
#include "gui/scalable_image.h"
#include "gui/screen_fit.h"

namespace qm {

namespace {

// Resizing (dialog units). The lists never get shorter than a header and
// three rows, the left column's lists never narrower than kMinLeftListCx.
constexpr int kMinListCy = 56;
constexpr int kMinLeftListCx = 200;
// Between the activity list and the search hint below it.
constexpr int kHintGapCy = 3;
// Extra width: this share (percent) widens the left column's lists, the rest
// the reader list.
constexpr int kLeftSharePercent = 40;

}  // namespace

QRect MainWindow::TemplateRect(int id) const {
  if (const auto it = fitted_.find(id); it != fitted_.end()) return it->second;
  if (id == IDC_READER_FILTER) {
    return units_.Rect(window::kFilterX, window::kFilterY, window::kFilterCx, window::kFilterCy);
  }
  for (const ControlTemplate& c : MainDialogTemplate().controls) {
    if (c.id == id) return units_.Rect(c.x, c.y, c.cx, c.cy);
  }
  return {};
}

QSize MainWindow::MinimumClientSize() const {
  const QRect adapters = TemplateRect(IDC_ADAPTER_LIST);
  const QRect activity = TemplateRect(IDC_ACTIVITY_LIST);
  const QRect readers = TemplateRect(IDC_DEVICE_LIST);
  const QRect set = TemplateRect(IDC_SET_CONFIG);
  const int minList = units_.Y(kMinListCy);
  const int width = templateSize_.width() - (adapters.width() - units_.X(kMinLeftListCx));
  // Left: both lists at their shortest. Right: the reader list at its
  // shortest, then the groups down to just below Set.
  const int left =
      templateSize_.height() - (adapters.height() - minList) - (activity.height() - minList);
  const int right = readers.y() + minList + (groupRect_.y() - readers.y() - readers.height()) +
                    (set.y() + set.height() + units_.Y(window::kBelowSetCy) - groupRect_.y());
  return {width, std::max(left, right)};
}

QSize MainWindow::OpeningSize() const {
  QSize size = sizeHint();
  const QSize room = RoomOnScreen(this);
  if (room.isValid()) size = size.boundedTo(room);
  return size.expandedTo(minimumSizeHint());
}

void MainWindow::LayoutControls() {
  // Nothing to place until the controls are built (the filter comes last).
  if (!groupArea_ || !controls_.readerFilter) return;
  const QSize size = client_->size();
  const int dw = size.width() - templateSize_.width();
  const int dh = size.height() - templateSize_.height();
  const QRect adapters = TemplateRect(IDC_ADAPTER_LIST);
  // Extra width goes to both columns' lists; a narrower window takes it
  // from the left column alone, since the parameter groups keep their size.
  const int leftShare = dw >= 0 ? dw * kLeftSharePercent / 100
                                : std::max(dw, units_.X(kMinLeftListCx) - adapters.width());
  const int rightShare = dw >= 0 ? dw - leftShare : 0;
  LayOutLeftColumn(adapters.width() + leftShare, dh);
  const int readerHeight = LayOutRightColumn(leftShare, rightShare, dh);
  LayOutParameterArea(leftShare, readerHeight);
}

void MainWindow::LayOutLeftColumn(int leftWidth, int dh) {
  // The activity list takes the extra height; when it is at its shortest,
  // the adapter list gives up height too. The logo keeps its distance below
  // the activity list.
  const QRect adapters = TemplateRect(IDC_ADAPTER_LIST);
  const QRect activity = TemplateRect(IDC_ACTIVITY_LIST);
  const QRect logo = TemplateRect(IDC_LOGO);
  const int minList = units_.Y(kMinListCy);
  // A search hint takes its height, wrapped to the column, from the
  // activity list above it, so that it shows whole.
  const bool hinted = searchHint_ && !searchHint_->isHidden();
  const int hintHeight = hinted ? searchHint_->heightForWidth(leftWidth) : 0;
  const int hintRoom = hinted ? hintHeight + units_.Y(kHintGapCy) : 0;
  int activityHeight = activity.height() + dh - hintRoom;
  const int shortBy = std::max(0, minList - activityHeight);
  activityHeight = std::max(activityHeight, minList);
  const int adapterHeight = std::max(minList, adapters.height() - shortBy);
  controls_.adapterList->setGeometry(adapters.x(), adapters.y(), leftWidth, adapterHeight);
  const int activityTop =
      adapters.y() + adapterHeight + (activity.y() - adapters.y() - adapters.height());
  controls_.activity->setGeometry(activity.x(), activityTop, leftWidth, activityHeight);
  if (hinted) {
    searchHint_->setGeometry(activity.x(), activityTop + activityHeight + units_.Y(kHintGapCy),
                             leftWidth, hintHeight);
  }
  PlaceLogo(activityTop + activityHeight + hintRoom + (logo.y() - activity.y() - activity.height()),
            adapters.x() + leftWidth);
}

void MainWindow::PlaceLogo(int top, int columnRight) {
  QLabel* picture = controls_.logo;
  const QRect logo = TemplateRect(IDC_LOGO);
  const ScalableImage& image = images_[0];
  if (image.isNull()) {
    picture->move(logo.x(), top);
    return;
  }
  // Narrower than the image, the column shows it scaled down rather than
  // under the parameter groups.
  const int room = std::max(1, columnRight - logo.x());
  const QSize shown = image.width() <= room
                          ? image.size()
                          : image.size().scaled(room, image.height(), Qt::KeepAspectRatio);
  // Drawn for this screen's device pixels, again when the size or the
  // screen's scale changes.
  const qreal ratio = picture->devicePixelRatioF();
  const QPixmap now = picture->pixmap();
  if (now.deviceIndependentSize().toSize() != shown || now.devicePixelRatio() != ratio) {
    picture->setPixmap(window::LogoPixmap(image, shown, ratio));
  }
  picture->setGeometry(QRect(QPoint(logo.x(), top), shown));
}

int MainWindow::LayOutRightColumn(int leftShare, int rightShare, int dh) {
  // The button and the filter move with the column, the filter and the
  // reader list widen, the reader list takes the extra height.
  controls_.findReaders->setGeometry(TemplateRect(IDC_FIND_DEVICES).translated(leftShare, 0));
  const QRect filter = TemplateRect(IDC_READER_FILTER);
  controls_.readerFilter->setGeometry(filter.x() + leftShare, filter.y(),
                                      filter.width() + rightShare, filter.height());
  const QRect readers = TemplateRect(IDC_DEVICE_LIST);
  const int readerHeight = std::max(units_.Y(kMinListCy), readers.height() + dh);
  controls_.readerList->setGeometry(readers.x() + leftShare, readers.y(),
                                    readers.width() + rightShare, readerHeight);
  return readerHeight;
}

void MainWindow::LayOutParameterArea(int leftShare, int readerHeight) {
  // The parameter groups keep their size below the reader list, down to the
  // bottom of the window; with less height than they need, their area
  // scrolls. Its scroll bar goes into the margin right of the groups.
  const QSize size = client_->size();
  const QRect readers = TemplateRect(IDC_DEVICE_LIST);
  const int groupLeft = groupRect_.x() + leftShare;
  const int groupTop =
      readers.y() + readerHeight + (groupRect_.y() - readers.y() - readers.height());
  const int barWidth = groupArea_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                        groupArea_->verticalScrollBar());
  groupArea_->setGeometry(groupLeft, groupTop,
                          std::min(groupContent_->width() + barWidth, size.width() - groupLeft),
                          std::max(0, size.height() - groupTop));
}

}  // namespace qm

namespace qm::window {

// The line goes where the picture leaves room for it, in its colour; a
// longer translation takes a smaller size to fit.
QPixmap LogoPixmap(const ScalableImage& logo, QSize shown, qreal ratio) {
  QPixmap pixmap = logo.pixmap(shown, ratio);
  if (pixmap.isNull() || logo.width() <= 0) return pixmap;
  const QString line = Tr(QT_TRANSLATE_NOOP("MainWindow", "Reader network configuration"));
  const QRectF place(112, 58, 280, 24);  // in the picture's own 394 x 90
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(14);
  while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(line) > place.width()) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const qreal scale = static_cast<qreal>(shown.width()) / logo.width();
  painter.scale(scale, scale);
  painter.setFont(font);
  painter.setPen(QColor(70, 85, 110));
  painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
  return pixmap;
}

}  // namespace qm::window
