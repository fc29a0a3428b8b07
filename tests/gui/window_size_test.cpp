// The main window resized, on the offscreen platform: where extra room goes,
// what the smallest size keeps in view, and that the keyboard brings a
// scrolled-away parameter control into view. gui_window_size_test_at_1_5 runs
// the functions for a small screen again on a 1280 x 800 screen at 1.5 scale
// (853 x 533 logical pixels); elsewhere they are skipped.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/trace.h"
#include "gui/data/dialog_template.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/main_window.h"
#include "gui/qt_front_end.h"

using namespace qm;

namespace {

std::optional<std::vector<AdapterInfo>> NoAdapters() { return std::vector<AdapterInfo>{}; }

// The most the window may take, menu bar included, on a 1280 x 800 screen at
// 1.5 scale (853 x 533) with room left for a title bar and a panel.
constexpr QSize kSmallScreenRoom(840, 470);

// What must be usable at any size: the new-parameter edits and Set.
constexpr int kSetControls[] = {IDC_NEW_IP, IDC_NEW_GATEWAY, IDC_NEW_SUBNET_BITS, IDC_SET_CONFIG};

// Controls outside the parameter groups, by column.
constexpr int kLeftColumn[] = {IDC_FIND_ADAPTERS, IDC_ADAPTER_LIST, IDC_ACTIVITY_LIST, IDC_LOGO};
constexpr int kRightColumn[] = {IDC_FIND_DEVICES, IDC_READER_FILTER, IDC_DEVICE_LIST};

bool AtOneAndAHalf() { return qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("1.5"); }

// prefix followed by n.
std::string Numbered(const char* prefix, int n) {
  std::string text(prefix);
  text += std::to_string(n);
  return text;
}

DeviceEntry Reader(int i) {
  DeviceEntry entry;
  entry.SenderIpText = Numbered("10.0.0.", i + 1);
  entry.IdText = "QM";
  entry.VersionText = "V1.0.4";
  entry.MacText = Numbered("02-51-4D-00-00-0", i);
  return entry;
}

}  // namespace

class WindowSizeTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> dlg_;

  void Open() {
    dlg_ = std::make_unique<MainWindow>(NoAdapters);
    dlg_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg_.get()));
  }

  // The window's client area takes this size (the window, its menu bar).
  void ResizeClient(const QSize& client) {
    dlg_->resize(client + QSize(0, dlg_->height() - dlg_->clientArea()->height()));
    QTRY_COMPARE(dlg_->clientArea()->size(), client);
  }

  QSize TemplateSize() {
    const DialogTemplate& tmpl = MainDialogTemplate();
    return dlg_->MapDialogRect(0, 0, tmpl.cx, tmpl.cy).size();
  }

  QRect InClient(QWidget* widget) {
    return {widget->mapTo(dlg_->clientArea(), QPoint(0, 0)), widget->size()};
  }

  QRect At(int id) { return InClient(dlg_->control(id)); }

  QScrollArea* Area() { return dlg_->parameterArea(); }

  // The widgets that make up the parameter groups.
  QList<QWidget*> GroupWidgets() {
    return Area()->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  }

  // Every control the user sees: the columns' and the groups'.
  std::vector<QWidget*> AllControls() {
    std::vector<QWidget*> all;
    for (int id : kLeftColumn) all.push_back(dlg_->control(id));
    for (int id : kRightColumn) all.push_back(dlg_->control(id));
    for (QWidget* widget : GroupWidgets()) all.push_back(widget);
    return all;
  }

  // Which pairs of controls overlap (a group frame and what it surrounds do).
  std::vector<std::pair<QWidget*, QWidget*>> Overlaps() {
    const std::vector<QWidget*> all = AllControls();
    std::vector<std::pair<QWidget*, QWidget*>> pairs;
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (std::size_t j = i + 1; j < all.size(); ++j) {
        if (InClient(all[i]).intersects(InClient(all[j]))) pairs.emplace_back(all[i], all[j]);
      }
    }
    return pairs;
  }

  // Whole inside the window and, in the parameter area, inside what its
  // viewport shows.
  bool FullyVisible(QWidget* widget) {
    if (!widget->isVisible()) return false;
    const QRect inWindow(widget->mapTo(dlg_.get(), QPoint(0, 0)), widget->size());
    if (!dlg_->rect().contains(inWindow)) return false;
    if (Area()->widget()->isAncestorOf(widget)) {
      const QRect inViewport(widget->mapTo(Area()->viewport(), QPoint(0, 0)), widget->size());
      return Area()->viewport()->rect().contains(inViewport);
    }
    return true;
  }

  void VerifyUsable() {
    for (int id : kSetControls) {
      QVERIFY2(FullyVisible(dlg_->control(id)), qPrintable(dlg_->control(id)->objectName()));
    }
    for (int id : kRightColumn) {
      QVERIFY2(FullyVisible(dlg_->control(id)), qPrintable(dlg_->control(id)->objectName()));
    }
    // Nothing reaches past the client area, nor across into the other column.
    const QRect client = dlg_->clientArea()->rect();
    for (int id : kLeftColumn) {
      QVERIFY2(client.contains(At(id)), qPrintable(dlg_->control(id)->objectName()));
      for (int other : kRightColumn) QVERIFY(!At(id).intersects(At(other)));
      QVERIFY(!At(id).intersects(InClient(Area())));
    }
    for (int id : kRightColumn) QVERIFY(client.contains(At(id)));
    QVERIFY(client.contains(InClient(Area())));
  }

  // The window, its frame included, inside the screen's free area.
  void VerifyOnScreen() {
    const QRect available = dlg_->screen()->availableGeometry();
    QVERIFY2(available.contains(dlg_->frameGeometry()),
             qPrintable(QStringLiteral("window %1,%2 %3x%4 on %5x%6")
                            .arg(dlg_->frameGeometry().x())
                            .arg(dlg_->frameGeometry().y())
                            .arg(dlg_->frameGeometry().width())
                            .arg(dlg_->frameGeometry().height())
                            .arg(available.width())
                            .arg(available.height())));
  }

  // Rows in every list, so that row heights can be measured.
  void FillLists() {
    QtFrontEnd& ui = dlg_->frontEnd();
    for (int i = 0; i < 6; ++i) {
      ui.ReaderFound(i, Reader(i));
      ui.AdapterListed({Numbered("eth", i), Numbered("10.0.0.", i + 1), false});
      ui.ActivityLine(Numbered("line ", i));
    }
    ui.Flush();
  }

  // At least three whole rows show in each list.
  void VerifyThreeRows() {
    for (int id : {IDC_ADAPTER_LIST, IDC_DEVICE_LIST}) {
      auto* list = qobject_cast<ReportListView*>(dlg_->control(id));
      QVERIFY(list->model()->rowCount() >= 3);
      QVERIFY2(list->viewport()->height() >= 3 * list->sizeHintForRow(0),
               qPrintable(list->objectName()));
    }
    auto* activity = qobject_cast<ActivityListBox*>(dlg_->control(IDC_ACTIVITY_LIST));
    QVERIFY(activity->count() >= 3);
    QVERIFY(activity->viewport()->height() >= 3 * activity->sizeHintForRow(0));
  }

 private slots:
  void cleanup() { dlg_.reset(); }

  void opensAtTheTemplateSizeWithoutScrolling() {
    Open();
    QCOMPARE(dlg_->clientArea()->size(), TemplateSize());
    QCOMPARE(dlg_->size(), dlg_->sizeHint());
    // The groups' controls keep their template places in the client area.
    for (const ControlTemplate& c : MainDialogTemplate().controls) {
      if (c.id < 0 || c.id == IDC_LOGO) continue;
      QCOMPARE(At(c.id), dlg_->MapDialogRect(c.x, c.y, c.cx, c.cy));
    }
    QCOMPARE(At(IDC_READER_FILTER), dlg_->MapDialogRect(450, 7, 70, 14));
    // In the area: every template control inside the group frames.
    QRect groups;
    for (const ControlTemplate& c : MainDialogTemplate().controls) {
      if (c.kind == ControlKind::GroupBox) groups |= dlg_->MapDialogRect(c.x, c.y, c.cx, c.cy);
    }
    int inGroups = 0;
    for (const ControlTemplate& c : MainDialogTemplate().controls) {
      inGroups += groups.contains(dlg_->MapDialogRect(c.x, c.y, c.cx, c.cy));
    }
    QCOMPARE(GroupWidgets().size(), inGroups);
    QVERIFY(inGroups > 20);
    QCOMPARE(Area()->verticalScrollBar()->value(), 0);
    QVERIFY(!Area()->verticalScrollBar()->isVisible());
    QVERIFY(!Area()->horizontalScrollBar()->isVisible());
    QVERIFY(Area()->frameShape() == QFrame::NoFrame);
    for (QWidget* widget : GroupWidgets()) QVERIFY(FullyVisible(widget));
    VerifyUsable();
  }

  void extraRoomGoesToTheLists() {
    Open();
    const std::vector<std::pair<QWidget*, QWidget*>> overlapping = Overlaps();
    std::map<QWidget*, QRect> before;
    for (QWidget* widget : AllControls()) before[widget] = InClient(widget);
    const QSize client = dlg_->clientArea()->size();
    const int dw = 400, dh = 300, left = dw * 40 / 100, right = dw - left;
    ResizeClient(client + QSize(dw, dh));
    auto was = [&](int id) { return before[dlg_->control(id)]; };

    // Left column: the activity list takes the height, both lists widen.
    QCOMPARE(At(IDC_ADAPTER_LIST), was(IDC_ADAPTER_LIST).adjusted(0, 0, left, 0));
    QCOMPARE(At(IDC_ACTIVITY_LIST), was(IDC_ACTIVITY_LIST).adjusted(0, 0, left, dh));
    QCOMPARE(At(IDC_FIND_ADAPTERS), was(IDC_FIND_ADAPTERS));
    QCOMPARE(At(IDC_LOGO), was(IDC_LOGO).translated(0, dh));
    // Right column: it moves right, the reader list takes the rest.
    QCOMPARE(At(IDC_FIND_DEVICES), was(IDC_FIND_DEVICES).translated(left, 0));
    QCOMPARE(At(IDC_DEVICE_LIST), was(IDC_DEVICE_LIST).adjusted(left, 0, left + right, dh));
    QCOMPARE(At(IDC_READER_FILTER), was(IDC_READER_FILTER).adjusted(left, 0, left + right, 0));

    // The groups keep their size and their places relative to each other,
    // below the reader list and as far from the bottom as before.
    for (QWidget* widget : GroupWidgets()) {
      QCOMPARE(InClient(widget), before[widget].translated(left, dh));
      QVERIFY(dlg_->clientArea()->rect().contains(InClient(widget)));
      QVERIFY(FullyVisible(widget));
    }
    QTRY_VERIFY(!Area()->verticalScrollBar()->isVisible());
    QCOMPARE(Overlaps(), overlapping);
    for (QWidget* widget : AllControls()) {
      QVERIFY(dlg_->clientArea()->rect().contains(InClient(widget)));
    }
    VerifyUsable();

    // Back at the template's size, everything is where it started.
    ResizeClient(client);
    for (QWidget* widget : AllControls()) QCOMPARE(InClient(widget), before[widget]);
  }

  void maximisableAndSmallEnoughForASmallScreen() {
    Open();
    QVERIFY(dlg_->windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(dlg_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const QSize smallest = dlg_->minimumSize();
    QVERIFY2(smallest.width() <= kSmallScreenRoom.width() &&
                 smallest.height() <= kSmallScreenRoom.height(),
             qPrintable(QStringLiteral("%1x%2").arg(smallest.width()).arg(smallest.height())));
    // Smaller than that, the window does not go.
    dlg_->resize(smallest - QSize(100, 100));
    QTRY_COMPARE(dlg_->size(), smallest);

    const QRect readers = At(IDC_DEVICE_LIST);
    dlg_->showMaximized();
    QTRY_VERIFY(dlg_->isMaximized());
    QTRY_VERIFY(dlg_->width() > TemplateSize().width());
    QVERIFY(At(IDC_DEVICE_LIST).width() > readers.width());
    QVERIFY(At(IDC_DEVICE_LIST).height() > readers.height());
    // The scroll bar comes and goes once the event loop has run.
    QTRY_VERIFY(!Area()->verticalScrollBar()->isVisible());
    VerifyUsable();
  }

  void smallestSizeKeepsSetAndThreeRowsInView() {
    Open();
    FillLists();
    dlg_->resize(dlg_->minimumSize());
    QTRY_COMPARE(dlg_->size(), dlg_->minimumSize());
    VerifyUsable();
    VerifyThreeRows();
    // The logo shrinks with the left column instead of running under the groups.
    QVERIFY(At(IDC_LOGO).width() < dlg_->image(0).width());
    QVERIFY(At(IDC_LOGO).right() <= At(IDC_ACTIVITY_LIST).right());
    QVERIFY(At(IDC_LOGO).bottom() < dlg_->clientArea()->height());
    // Only the hints below Set are out of view; the scroll bar reaches them
    // and fits beside the groups.
    QScrollBar* bar = Area()->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(Area()->viewport()->width() >= Area()->widget()->width());
    bar->setValue(bar->maximum());
    for (QWidget* widget : GroupWidgets()) {
      if (InClient(widget).top() > At(IDC_SET_CONFIG).top()) QVERIFY(FullyVisible(widget));
    }
  }

  void focusBringsAScrolledAwayControlIntoView() {
    Open();
    QApplication::setActiveWindow(dlg_.get());
    QVERIFY(QTest::qWaitForWindowActive(dlg_.get()));
    dlg_->resize(dlg_->minimumSize());
    QTRY_COMPARE(dlg_->size(), dlg_->minimumSize());
    // As when a reader is selected.
    for (int id : {IDC_SET_CONFIG, IDC_NEW_IP, IDC_NEW_GATEWAY, IDC_NEW_SUBNET_BITS, IDC_NEW_AUTOIP,
                   IDC_NEW_DHCP, IDC_NEW_BOOTP, IDC_CLEAR_GATEWAY}) {
      dlg_->control(id)->setEnabled(true);
    }
    QScrollBar* bar = Area()->verticalScrollBar();
    auto scrolledToTheEnd = [&] {
      bar->setValue(bar->maximum());
      return !FullyVisible(dlg_->control(IDC_NEW_IP)) &&
             !FullyVisible(dlg_->control(IDC_NEW_GATEWAY));
    };

    // Tab from the reader list.
    QVERIFY(scrolledToTheEnd());
    QWidget* readers = dlg_->control(IDC_DEVICE_LIST);
    readers->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(readers, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dlg_->control(IDC_NEW_IP));
    QVERIFY(FullyVisible(dlg_->control(IDC_NEW_IP)));

    // The focus set by the program, as an operation hands it back.
    QVERIFY(scrolledToTheEnd());
    dlg_->control(IDC_NEW_GATEWAY)->setFocus(Qt::OtherFocusReason);
    QVERIFY(FullyVisible(dlg_->control(IDC_NEW_GATEWAY)));

    // Shift+Tab from Set back through the group.
    bar->setValue(bar->maximum());
    dlg_->control(IDC_SET_CONFIG)->setFocus(Qt::OtherFocusReason);
    QVERIFY(FullyVisible(dlg_->control(IDC_SET_CONFIG)));
    QWidget* previous = QApplication::focusWidget();
    for (int i = 0; i < 8; ++i) {
      QTest::keyClick(previous, Qt::Key_Backtab);
      QVERIFY(QApplication::focusWidget() != previous);
      previous = QApplication::focusWidget();
      QVERIFY2(FullyVisible(previous), qPrintable(previous->objectName()));
    }
    QCOMPARE(previous, dlg_->control(IDC_NEW_IP));
  }

  // On a 1280 x 800 screen at 1.5 scale.

  void opensWithinASmallScreen() {
    if (!AtOneAndAHalf()) QSKIP("runs as gui_window_size_test_at_1_5");
    QScreen* screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->devicePixelRatio(), 1.5);
    QCOMPARE(screen->availableGeometry().size(), QSize(853, 533));
    Open();
    // The template's size does not fit: the window opens smaller.
    QVERIFY(dlg_->clientArea()->width() < TemplateSize().width());
    QVERIFY(dlg_->clientArea()->height() < TemplateSize().height());
    VerifyOnScreen();
    VerifyUsable();
  }

  void smallestSizeFitsASmallScreen() {
    if (!AtOneAndAHalf()) QSKIP("runs as gui_window_size_test_at_1_5");
    Open();
    FillLists();
    const QSize smallest = dlg_->minimumSize();
    QVERIFY(smallest.width() <= kSmallScreenRoom.width());
    QVERIFY(smallest.height() <= kSmallScreenRoom.height());
    dlg_->resize(smallest);
    QTRY_COMPARE(dlg_->size(), smallest);
    VerifyOnScreen();
    VerifyUsable();
    VerifyThreeRows();
  }

  void maximisedOnASmallScreen() {
    if (!AtOneAndAHalf()) QSKIP("runs as gui_window_size_test_at_1_5");
    Open();
    dlg_->showMaximized();
    QTRY_VERIFY(dlg_->isMaximized());
    VerifyOnScreen();
    VerifyUsable();
  }
};

QTEST_MAIN(WindowSizeTest)
#include "window_size_test.moc"
