#include "gui/screen_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace qm {

QSize RoomOnScreen(const QWidget* near) {
  const QScreen* screen = near != nullptr ? near->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  return screen->availableGeometry().size() - kFrameAllowance;
}

void FitCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  // Title bars use a bold variant of the desktop's font, or larger: measure
  // bold, and leave room for an icon on the left and three buttons (close,
  // maximise, minimise) on the right of the bar.
  QFont title = QApplication::font("QMdiSubWindowTitleBar");
  title.setBold(true);
  const int caption = QFontMetrics(title).horizontalAdvance(box.windowTitle());
  const int button = std::max(24, box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box));
  int wanted = caption + 4 * button;
  const QSize room = RoomOnScreen(box.parentWidget() != nullptr ? box.parentWidget() : &box);
  if (room.isValid()) wanted = std::min(wanted, room.width());
  grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace qm
