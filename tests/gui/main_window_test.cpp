// The main window on the offscreen platform: its controls and texts, the
// keyboard rules, and the three operations against simulated readers on
// loopback (run inside a private network namespace).
#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QtMath>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/trace.h"
#include "engine/reader_service.h"
#include "gui/activity_menu.h"
#include "gui/data/dialog_template.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/logging_command.h"
#include "gui/qt_front_end.h"
#include "gui/read_only_edit.h"
#include "simulator.h"

using namespace qm;

namespace {

struct Box {
  std::string text;
  std::string caption;
  MessageIcon icon;
  bool controlsEnabled;  // the operation controls, when the box came
  int adapterRows;       // the adapter list's rows then
};

std::mutex g_traceMutex;
std::vector<std::string> g_trace;

bool Traced(const std::string& message) {
  std::lock_guard lock(g_traceMutex);
  for (const std::string& line : g_trace) {
    if (line.size() >= message.size() &&
        line.compare(line.size() - message.size(), message.size(), message) == 0) {
      return true;
    }
  }
  return false;
}

void ClearTrace() {
  std::lock_guard lock(g_traceMutex);
  g_trace.clear();
}

// The sockets this process has open: the simulator's stay, the window's
// come and go with its exchanges.
int OpenSockets() {
  int count = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), error);
    count += !error && target.native().starts_with("socket:");
  }
  return count;
}

AdapterQuery FakeAdapters(std::vector<AdapterInfo> adapters) {
  return [adapters] { return std::optional<std::vector<AdapterInfo>>(adapters); };
}

const std::vector<AdapterInfo> kLoopbackAndEthernet = {
    {"lo (loopback)", "127.0.0.1", false},
    {"eth0 (Ethernet)", "127.0.0.1", true},
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> dlg_;
  std::vector<Box> boxes_;

  void Open(AdapterQuery adapters = FakeAdapters(kLoopbackAndEthernet)) {
    dlg_ = std::make_unique<MainWindow>(std::move(adapters));
    dlg_->frontEnd().SetMessageBoxHandlerForTesting(
        [this](std::string text, std::string caption, MessageIcon icon) {
          boxes_.push_back({std::move(text), std::move(caption), icon,
                            dlg_->control(IDC_FIND_ADAPTERS)->isEnabled(), Rows(IDC_ADAPTER_LIST)});
        });
    // The real waits: each ends as soon as every reader has answered, so a
    // slow machine makes a test longer, never its results incomplete.
    dlg_->service().SetTiming(ExchangeTiming{});
    dlg_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg_.get()));
  }

  template <typename T>
  T* Get(int id) {
    auto* widget = qobject_cast<T*>(dlg_->control(id));
    if (!widget) qFatal("control %d missing or of another kind", id);
    return widget;
  }

  QString Text(int id) { return Get<QLineEdit>(id)->text(); }

  // Where a control is in the client area, whichever widget holds it.
  QRect InClient(QWidget* widget) {
    return {widget->mapTo(dlg_->clientArea(), QPoint(0, 0)), widget->size()};
  }

  // The operation has ended and the window has shown its end, and all that
  // it told.
  bool Idle() {
    if (dlg_->RunningOperation()) return false;
    dlg_->frontEnd().Flush();
    return true;
  }

  void ChangeTiming(const std::function<void(ExchangeTiming&)>& change) {
    ExchangeTiming timing = dlg_->service().Timing();
    change(timing);
    dlg_->service().SetTiming(timing);
  }

  int Rows(int listId) { return Get<ReportListView>(listId)->model()->rowCount(); }

  QString Cell(int listId, int row, int column) {
    return Get<ReportListView>(listId)->Table()->Text(row, column);
  }

  void ClickRow(int listId, int row) {
    auto* list = Get<ReportListView>(listId);
    const QModelIndex index = list->model()->index(row, 0);
    QVERIFY(index.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  }

  void ClickEmptyArea(int listId) {
    auto* list = Get<ReportListView>(listId);
    const QRect area = list->viewport()->rect();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(area.center().x(), area.bottom() - 2));
  }

  int RowOf(int listId, const QString& firstColumn) {
    for (int row = 0; row < Rows(listId); ++row) {
      if (Cell(listId, row, 0) == firstColumn) return row;
    }
    return -1;
  }

  int LinesEqualTo(const QString& text) {
    auto* activity = Get<ActivityListBox>(IDC_ACTIVITY_LIST);
    int count = 0;
    for (int row = 0; row < activity->count(); ++row) count += activity->line(row) == text;
    return count;
  }

  void FindAdaptersAndChoose(int row) {
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_ADAPTERS), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && Rows(IDC_ADAPTER_LIST) > row, 20000);
    // The operation hands the focus and the default back to its button.
    QCOMPARE(dlg_->focusWidget(), dlg_->control(IDC_FIND_ADAPTERS));
    QVERIFY(Get<QPushButton>(IDC_FIND_ADAPTERS)->isDefault());
    ClickRow(IDC_ADAPTER_LIST, row);
    QCOMPARE(dlg_->SelectedAdapterIndex(), row);
  }

  // The search stops sending firmware queries once this many readers are
  // listed, instead of running all its sends.
  void ExpectReaders(int readers) {
    ChangeTiming([readers](ExchangeTiming& t) { t.expectedReaders = readers; });
  }

  void FindDevices(int expectedRows) {
    ExpectReaders(expectedRows);
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_DEVICES), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && Rows(IDC_DEVICE_LIST) == expectedRows, 30000);
  }

 private slots:
  void initTestCase() {
    SetTraceSinkForTesting([](std::string_view line) {
      std::lock_guard lock(g_traceMutex);
      g_trace.emplace_back(line);
    });
  }

  void init() {
    boxes_.clear();
    ClearTrace();
  }

  void cleanup() {
    dlg_.reset();
    MainWindow::SetOperationThreadFailsForTesting(false);
    SetThreadCreationFailsForTesting(false);
  }

  // A line keeps its line feed, but the row draws it as nothing: a one-line
  // row would otherwise end in an ellipsis.
  void activityLineDrawnWithoutControlCharacters() {
    QCOMPARE(ActivityListBox::DisplayForm(QStringLiteral("Found 3 devices\n")),
             QStringLiteral("Found 3 devices"));
    QCOMPARE(
        ActivityListBox::DisplayForm(QStringLiteral("a") + QChar(QChar::LineSeparator) +
                                     QStringLiteral("b\tc") + QChar(QChar::ParagraphSeparator)),
        QStringLiteral("abc"));
  }

  void everyControlAtItsPlaceInTabOrder() {
    Open();
    const DialogTemplate& tmpl = MainDialogTemplate();
    QCOMPARE(dlg_->windowTitle(), QStringLiteral("Quillmere - v1.0.4"));
    QVERIFY(!dlg_->windowIcon().isNull());
    // It opens at the template's size and can be resized and maximised.
    QCOMPARE(dlg_->clientArea()->size(), dlg_->MapDialogRect(0, 0, tmpl.cx, tmpl.cy).size());
    QVERIFY(dlg_->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(dlg_->minimumSize() != dlg_->maximumSize());

    QList<QWidget*> tabStops;
    for (const ControlTemplate& c : tmpl.controls) {
      const QRect expected = dlg_->MapDialogRect(c.x, c.y, c.cx, c.cy);
      const QString text = QString::fromUtf8(c.text);
      if (c.id < 0) {
        // Frames and labels: one child with that text at that place.
        bool found = false;
        for (QLabel* label : dlg_->findChildren<QLabel*>()) {
          found |= label->text() == text && InClient(label) == expected && label->wordWrap();
        }
        for (QGroupBox* group : dlg_->findChildren<QGroupBox*>()) {
          found |= group->title() == text && InClient(group) == expected;
        }
        QVERIFY2(found, c.text);
        continue;
      }
      QWidget* widget = dlg_->control(c.id);
      QVERIFY2(widget, c.name);
      if (c.id == IDC_LOGO) {
        QCOMPARE(InClient(widget).topLeft(), expected.topLeft());
        QCOMPARE(widget->size(), QSize(394, 90));
      } else {
        QCOMPARE(InClient(widget), expected);
      }
      // The template's text, with a mnemonic on every button that takes Tab.
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QCOMPARE(QString(button->text()).remove(QLatin1Char('&')), text);
        QCOMPARE(button->text().count(QLatin1Char('&')), c.tabStop ? 1 : 0);
      }
      if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QVERIFY(!push->autoDefault());
        QVERIFY(!push->isDefault());
      }
      if (!c.tabStop) QVERIFY2(!(widget->focusPolicy() & Qt::TabFocus), c.name);
    }
    auto* filter = Get<QLineEdit>(IDC_READER_FILTER);
    QCOMPARE(InClient(filter), dlg_->MapDialogRect(450, 7, 70, 14));
    QCOMPARE(filter->placeholderText(), QStringLiteral("Filter readers"));
    QVERIFY(filter->text().isEmpty());
    // It stands clear of every template control.
    for (const ControlTemplate& c : tmpl.controls) {
      if (c.kind == ControlKind::GroupBox) continue;
      QVERIFY2(!InClient(filter).intersects(dlg_->MapDialogRect(c.x, c.y, c.cx, c.cy)), c.name);
    }
    // Down the left column, then down the right one, the window's reader
    // filter between "Find Reader Devices" and its list.
    for (int id : {IDC_FIND_ADAPTERS, IDC_ADAPTER_LIST, IDC_ACTIVITY_LIST, IDC_FIND_DEVICES,
                   IDC_READER_FILTER, IDC_DEVICE_LIST, IDC_NEW_IP, IDC_NEW_GATEWAY,
                   IDC_NEW_SUBNET_BITS, IDC_NEW_AUTOIP, IDC_NEW_DHCP, IDC_NEW_BOOTP,
                   IDC_CLEAR_GATEWAY, IDC_SUBNET_CHEAT_SHEET, IDC_SET_CONFIG}) {
      tabStops << dlg_->control(id);
    }
    for (int i = 0; i + 1 < tabStops.size(); ++i) {
      QWidget* next = tabStops[i]->nextInFocusChain();
      while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
      QCOMPARE(next, tabStops[i + 1]);
    }

    // The current-parameter fields.
    for (int id : {IDC_CUR_MAC, IDC_CUR_IP, IDC_CUR_GATEWAY, IDC_CUR_SUBNET_BITS}) {
      auto* edit = Get<ReadOnlyEdit>(id);
      QVERIFY(edit->isReadOnly());
      QCOMPARE(edit->focusPolicy(), Qt::ClickFocus);
      QCOMPARE(edit->TextColor(), QColor(Qt::black));
      QVERIFY(!edit->HasBackgroundBrush());
      QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask,
               id == IDC_CUR_MAC ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    QVERIFY(qobject_cast<ActivityListBox*>(dlg_->control(IDC_ACTIVITY_LIST)));
    QCOMPARE(Get<ActivityListBox>(IDC_ACTIVITY_LIST)->selectionMode(),
             QAbstractItemView::ExtendedSelection);

    // Columns, widths and alignments of the two list views.
    auto* adapters = Get<ReportListView>(IDC_ADAPTER_LIST);
    auto* devices = Get<ReportListView>(IDC_DEVICE_LIST);
    auto header = [](ReportListView* list, int column, int role = Qt::DisplayRole) {
      return list->model()->headerData(column, Qt::Horizontal, role);
    };
    QVERIFY(qobject_cast<AdapterTableModel*>(adapters->model()));
    QVERIFY(qobject_cast<ReaderTableModel*>(devices->Table()));
    QVERIFY(qobject_cast<ReaderViewModel*>(devices->model()));
    QCOMPARE(adapters->model()->columnCount(), 2);
    QCOMPARE(header(adapters, 0).toString(), QStringLiteral("Network Adapter"));
    QCOMPARE(adapters->columnWidth(0), 275);
    QCOMPARE(header(adapters, 1).toString(), QStringLiteral("IP Address"));
    QCOMPARE(adapters->columnWidth(1), 100);
    const QStringList deviceColumns = {"IP Address", "ID", "Version", "MAC Addr"};
    const int deviceWidths[] = {100, 45, 65, 150};
    QCOMPARE(devices->model()->columnCount(), 4);
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(header(devices, i).toString(), deviceColumns[i]);
      QCOMPARE(devices->columnWidth(i), deviceWidths[i]);
      QCOMPARE(header(devices, i, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
               int(i == 1 || i == 2 ? Qt::AlignHCenter : Qt::AlignLeft));
    }
    for (int i = 0; i < 2; ++i) {
      QCOMPARE(header(adapters, i, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
               int(Qt::AlignLeft));
    }
    for (ReportListView* list : {adapters, devices}) {
      QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
      QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
      QVERIFY(!list->rootIsDecorated());
      QVERIFY(list->uniformRowHeights());
      QVERIFY(list->allColumnsShowFocus());
    }
    // Only the reader list sorts, and only once a header is clicked.
    QVERIFY(!adapters->isSortingEnabled());
    QVERIFY(devices->isSortingEnabled());
    QCOMPARE(devices->header()->sortIndicatorSection(), -1);
    auto* activityList = Get<ActivityListBox>(IDC_ACTIVITY_LIST);
    QVERIFY(activityList->uniformItemSizes());
    QVERIFY(!activityList->wordWrap());
    QCOMPARE(activityList->horizontalScrollMode(), QAbstractItemView::ScrollPerPixel);
    QCOMPARE(activityList->Lines()->Capacity(), kMaxActivityLines);

    // Initial state.
    for (int id : {IDC_SET_CONFIG, IDC_NEW_IP, IDC_NEW_GATEWAY, IDC_NEW_SUBNET_BITS, IDC_NEW_AUTOIP,
                   IDC_NEW_DHCP, IDC_NEW_BOOTP, IDC_CLEAR_GATEWAY}) {
      QVERIFY(!dlg_->control(id)->isEnabled());
    }
    for (int id : kOperationControls) QVERIFY(dlg_->control(id)->isEnabled());
    QVERIFY(Get<QPushButton>(IDC_SUBNET_CHEAT_SHEET)->isEnabled());
    QCOMPARE(dlg_->focusWidget(), dlg_->control(IDC_FIND_ADAPTERS));
    QVERIFY(Traced("Configure Help->View Help\n"));
  }

  void menuTextsAndItemImages() {
    Open();
    QList<QAction*> menus = dlg_->menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Help"));
    QStringList help;
    for (QAction* a : menus[1]->menu()->actions()) help << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(help,
             QStringList({"&Message Logging...", "-", "&Visit Vantorel Website for User Guide...",
                          "-", "View &Help...", "&About"}));
    QStringList file;
    for (QAction* a : menus[0]->menu()->actions()) file << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(file, QStringList({"&Export Reader List...", "Search &Address Ranges...", "-", "E&xit"}));
    QCOMPARE(dlg_->action(ID_FILE_EXIT)->text(), QStringLiteral("E&xit"));
    QVERIFY(dlg_->action(ID_HELP_MESSAGE_LOGGING)->isCheckable());
    QVERIFY(!dlg_->action(ID_HELP_MESSAGE_LOGGING)->isChecked());

    // Pictures are put on the items when their menu opens.
    QVERIFY(dlg_->action(ID_FILE_EXIT)->icon().isNull());
    emit menus[0]->menu()->aboutToShow();
    QVERIFY(Traced("OnInitMenuPopup: Index:0 SystemMenu:No\n"));
    QVERIFY(!dlg_->action(ID_FILE_EXIT)->icon().isNull());
    QVERIFY(dlg_->action(ID_HELP_ABOUT)->icon().isNull());
    emit menus[1]->menu()->aboutToShow();
    QVERIFY(Traced("OnInitMenuPopup: Index:1 SystemMenu:No\n"));
    QVERIFY(!dlg_->action(ID_HELP_VIEW_HELP)->icon().isNull());
    QVERIFY(!dlg_->action(ID_HELP_ABOUT)->icon().isNull());
    QVERIFY(dlg_->action(ID_HELP_MESSAGE_LOGGING)->icon().isNull());
    QVERIFY(dlg_->action(ID_HELP_WEBSITE)->icon().isNull());

    for (int i = 0; i < 7; ++i) QVERIFY(!dlg_->image(i).isNull());
    QCOMPARE(dlg_->image(0).size(), QSize(394, 90));
    for (int i = 1; i < 7; ++i) QCOMPARE(dlg_->image(i).size(), QSize(16, 16));
    // Drawn for the device pixels of any scale: a 16-pixel item is 20, 24
    // or 32 device pixels at 1.25, 1.5 and 2, not a 16-pixel bitmap stretched.
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
      const QPixmap logo = dlg_->image(0).pixmap(scale);
      QCOMPARE(logo.deviceIndependentSize().toSize(), QSize(394, 90));
      QCOMPARE(logo.size(), QSize(qCeil(394 * scale), qCeil(90 * scale)));
      const QPixmap item = dlg_->image(1).icon().pixmap(QSize(16, 16), scale);
      QCOMPARE(item.size(), QSize(qRound(16 * scale), qRound(16 * scale)));
      QVERIFY(item.toImage().hasAlphaChannel());
    }
  }

  void messageLoggingItemSwitchesTheLog() {
    Open();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SetLogFileChooserForTesting([&](QWidget*) { return std::optional(dir.filePath("datagrams")); });
    QAction* item = dlg_->action(ID_HELP_MESSAGE_LOGGING);
    item->trigger();
    QVERIFY(item->isChecked());
    QVERIFY(dlg_->service().Log().enabled());
    item->trigger();
    QVERIFY(!item->isChecked());
    QVERIFY(!dlg_->service().Log().enabled());
    SetLogFileChooserForTesting({});
    QVERIFY(QFile::exists(dir.filePath("datagrams.log")));
  }

  void rightClickInTheActivityListOpensItsMenu() {
    Open();
    auto* activity = Get<ActivityListBox>(IDC_ACTIVITY_LIST);
    QStringList seen;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* a : menu->actions()) seen << a->text();
      menu->close();
    });
    poll.start(20);
    const QPoint inside = activity->viewport()->rect().center();
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, inside,
                              activity->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(activity->viewport(), &byMouse);
    QCOMPARE(seen, QStringList({"Select &All Responses", "&Copy Selected Responses to Clipboard",
                                "C&lear All Responses"}));
    // From the keyboard, or outside the list, no menu.
    seen.clear();
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, inside,
                            activity->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(activity->viewport(), &byKey);
    auto* adapters = Get<ReportListView>(IDC_ADAPTER_LIST);
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, QPoint(5, 5),
                                adapters->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(adapters->viewport(), &elsewhere);
    QVERIFY(seen.isEmpty());
    // The reader list has a menu of its own.
    auto* devices = Get<ReportListView>(IDC_DEVICE_LIST);
    QContextMenuEvent onReaders(QContextMenuEvent::Mouse, QPoint(5, 5),
                                devices->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(devices->viewport(), &onReaders);
    QCOMPARE(seen, QStringList({"&Copy"}));
  }

  void adaptersListedAndChosenByClick() {
    Open();
    FindAdaptersAndChoose(1);
    auto* adapters = Get<ReportListView>(IDC_ADAPTER_LIST);
    QCOMPARE(Rows(IDC_ADAPTER_LIST), 2);
    QCOMPARE(Cell(IDC_ADAPTER_LIST, 0, 0), QStringLiteral("lo (loopback)"));
    QCOMPARE(Cell(IDC_ADAPTER_LIST, 0, 1), QStringLiteral("127.0.0.1"));
    QCOMPARE(Cell(IDC_ADAPTER_LIST, 1, 0), QStringLiteral("eth0 (Ethernet)"));
    QCOMPARE(Cell(IDC_ADAPTER_LIST, 1, 1), QStringLiteral("127.0.0.1"));
    auto* activity = Get<ActivityListBox>(IDC_ACTIVITY_LIST);
    QCOMPARE(activity->count(), 4);
    QCOMPARE(activity->line(0), QStringLiteral("Finding Network Adapters..."));
    QCOMPARE(activity->line(1), QStringLiteral("Found lo (loopback) (127.0.0.1 )"));
    QCOMPARE(activity->line(2), QStringLiteral("Found eth0 (Ethernet) (127.0.0.1 DHCP)"));
    QCOMPARE(activity->line(3), QStringLiteral("...Finished"));
    QVERIFY(Traced("Row Selected in Network Adapter List: 1\n"));

    // A click on the empty area selects nothing and keeps the choice.
    ClickEmptyArea(IDC_ADAPTER_LIST);
    QVERIFY(Traced("Nothing Selected in List\n"));
    QCOMPARE(dlg_->SelectedAdapterIndex(), 1);

    // Moving the selection with the keyboard chooses as a click does.
    adapters->setFocus();
    adapters->setCurrentIndex(adapters->model()->index(1, 0));
    QTest::keyClick(adapters, Qt::Key_Up);
    QCOMPARE(dlg_->SelectedAdapterIndex(), 0);
    QVERIFY(Traced("Row Selected in Network Adapter List: 0\n"));
  }

  // Each address of an adapter is a row of its own, named with its prefix
  // and the adapter's state, and a search goes out from the row's address.
  // When nobody answers, the hint below the activity list shows whole,
  // wrapped, while the activity line stays as it was; a search that finds
  // a reader takes the hint away.
  void everyAddressIsARowAndASearchWithoutRepliesShowsTheWholeHint() {
    const std::vector<AdapterInfo> adapters = {
        {"lo (loopback)", "127.0.0.1", false, true, true, {{"127.0.0.1", 8}}},
        {"eth2 (Ethernet)", "127.0.0.1", false, false, false, {{"127.0.0.1", 8}, {"127.0.0.5", 8}}},
    };
    Open(FakeAdapters(adapters));
    FindAdaptersAndChoose(2);
    const std::pair<QString, QString> rows[] = {{"lo (loopback)", "127.0.0.1/8"},
                                                {"eth2 (Ethernet), down", "127.0.0.1/8"},
                                                {"eth2 (Ethernet), down", "127.0.0.5/8"}};
    QCOMPARE(Rows(IDC_ADAPTER_LIST), 3);
    for (int row = 0; row < 3; ++row) {
      QCOMPARE(Cell(IDC_ADAPTER_LIST, row, 0), rows[row].first);
      QCOMPARE(Cell(IDC_ADAPTER_LIST, row, 1), rows[row].second);
    }

    QLabel* hint = dlg_->searchHint();
    QVERIFY(hint && hint->isHidden());
    ChangeTiming([](ExchangeTiming& t) {
      t.firmwareQuerySends = 2;
      t.firmwareWaitMs = 50;
    });
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_DEVICES), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && hint->isVisible(), 30000);
    QCOMPARE(LinesEqualTo(QStringLiteral(
                 "No reader answered: check that 127.0.0.5 is the adapter on the readers' "
                 "network, that they are on its subnet, and that the firewall lets in UDP port "
                 "30719")),
             1);
    const QString text = hint->text();
    for (const char* part : {"127.0.0.5", "UDP port 30719", "firewall-cmd --add-service=quillmere",
                             "--permanent", "firewall-cmd --reload", "ufw allow quillmere"}) {
      QVERIFY2(text.contains(QLatin1String(part)), part);
    }
    // Whole: wrapped to the activity list's width, as tall as its lines
    // need, inside the window and clear of the list and the logo.
    auto* activity = Get<ActivityListBox>(IDC_ACTIVITY_LIST);
    QVERIFY(hint->wordWrap());
    QCOMPARE(hint->width(), activity->width());
    QVERIFY(hint->height() >= hint->heightForWidth(hint->width()));
    QVERIFY(hint->height() > hint->fontMetrics().height());  // more than one line
    QVERIFY(dlg_->clientArea()->rect().contains(hint->geometry()));
    QVERIFY(hint->geometry().top() >= activity->geometry().bottom());
    QVERIFY(dlg_->control(IDC_LOGO)->geometry().top() > hint->geometry().bottom());
    // The same at the smallest size the window can have.
    dlg_->resize(dlg_->minimumSizeHint());
    QTRY_VERIFY(hint->height() >= hint->heightForWidth(hint->width()));
    QVERIFY(dlg_->clientArea()->rect().contains(hint->geometry()));

    sim::Options options;
    options.readers = sim::MakeReaders(1, "127.0.0.2");
    sim::Simulator simulator(options);
    QCOMPARE(simulator.Start(), 0);
    ChangeTiming([](ExchangeTiming& t) { t.firmwareQuerySends = 10; });
    FindDevices(1);
    QVERIFY(hint->isHidden());
    // The search went out from the chosen row's address.
    bool heard = false;
    for (const sim::Received& query : simulator.ReceivedDatagrams()) {
      heard = true;
      QCOMPARE(QString::fromStdString(query.from), QStringLiteral("127.0.0.5"));
    }
    QVERIFY(heard);
  }

  void adapterQueryFailureShowsBox() {
    Open([] { return std::optional<std::vector<AdapterInfo>>(); });
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_ADAPTERS), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle(), 20000);
    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].text, std::string("Could not get adapters information"));
    QCOMPARE(boxes_[0].caption, std::string("Error"));
    QVERIFY(boxes_[0].icon == MessageIcon::Error);
    QCOMPARE(Get<ActivityListBox>(IDC_ACTIVITY_LIST)->count(), 0);
  }

  void findDevicesWithoutAdapterAsksForOne() {
    Open();
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_DEVICES), Qt::LeftButton);
    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].text, std::string("Select a network adapter to use for searching"));
    QCOMPARE(boxes_[0].caption, std::string("No Network Selected"));
    QVERIFY(boxes_[0].icon == MessageIcon::Error);
    for (int id : kOperationControls) QVERIFY(dlg_->control(id)->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
  }

  // Every operation: busy while it runs, its box (if any) before the
  // controls come back, then idle with the focus on its button. Without a
  // thread for it, nothing runs and the controls come back at once.
  void anOperationEndsWithItsBoxThenIdle_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("adaptersFail");
    QTest::addColumn<bool>("operationThreadFails");
    QTest::addColumn<bool>("receiveWorkerFails");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("focusAsDefault");
    QTest::newRow("adapters found")
        << int(IDC_FIND_ADAPTERS) << false << false << false << QString() << true;
    QTest::newRow("no adapter information")
        << int(IDC_FIND_ADAPTERS) << true << false << false
        << QStringLiteral("Could not get adapters information") << false;
    QTest::newRow("readers searched")
        << int(IDC_FIND_DEVICES) << false << false << false << QString() << true;
    QTest::newRow("no receive worker")
        << int(IDC_FIND_DEVICES) << false << false << true
        << QStringLiteral("Could not create worker thread for finding devices") << true;
    QTest::newRow("no thread for the adapter search")
        << int(IDC_FIND_ADAPTERS) << false << true << false << QString() << false;
    QTest::newRow("no thread for the reader search")
        << int(IDC_FIND_DEVICES) << false << true << false << QString() << false;
  }

  void anOperationEndsWithItsBoxThenIdle() {
    QFETCH(int, button);
    QFETCH(bool, adaptersFail);
    QFETCH(bool, operationThreadFails);
    QFETCH(bool, receiveWorkerFails);
    QFETCH(QString, box);
    QFETCH(bool, focusAsDefault);
    if (adaptersFail) {
      Open([] { return std::optional<std::vector<AdapterInfo>>(); });
    } else {
      Open();
    }
    if (button == IDC_FIND_DEVICES) {
      FindAdaptersAndChoose(0);
      // No reader answers here: short waits change nothing it shows.
      ChangeTiming([](ExchangeTiming& t) {
        t.firmwareQuerySends = 1;
        t.firmwareWaitMs = 50;
      });
    }
    // The focus starts elsewhere, so that the end is seen to move it.
    const int other = button == IDC_FIND_ADAPTERS ? IDC_FIND_DEVICES : IDC_FIND_ADAPTERS;
    Get<QPushButton>(other)->setFocus();
    const int linesBefore = Get<ActivityListBox>(IDC_ACTIVITY_LIST)->count();
    MainWindow::SetOperationThreadFailsForTesting(operationThreadFails);
    SetThreadCreationFailsForTesting(receiveWorkerFails);

    QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton);
    if (operationThreadFails) {
      QVERIFY(!dlg_->RunningOperation());
      for (int id : kOperationControls) QVERIFY(dlg_->control(id)->isEnabled());
      QCOMPARE(dlg_->frontEnd().WaitCursorDepth(), 0);
      QVERIFY(!QApplication::overrideCursor());
      // Nothing ended, so the focus is not handed to the button.
      QVERIFY(!Get<QPushButton>(button)->isDefault());
      // An end posted now runs behind anything the click queued: once it
      // has run, whatever the click left behind would be in the list.
      bool markerRan = false;
      dlg_->frontEnd().PostCompletion([&markerRan] { markerRan = true; });
      QTRY_VERIFY_WITH_TIMEOUT(markerRan, 30000);
      QCOMPARE(Get<ActivityListBox>(IDC_ACTIVITY_LIST)->count(), linesBefore);
      QVERIFY(boxes_.empty());
      // Once threads can be had again, the same click runs the operation.
      MainWindow::SetOperationThreadFailsForTesting(false);
      QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton);
      QVERIFY(dlg_->RunningOperation());
      QTRY_VERIFY_WITH_TIMEOUT(Idle(), 30000);
      QVERIFY(Get<ActivityListBox>(IDC_ACTIVITY_LIST)->count() > linesBefore);
      return;
    }
    // Busy at once: the controls are off, in the order they are listed.
    QVERIFY(dlg_->RunningOperation());
    for (int id : kOperationControls) QVERIFY(!dlg_->control(id)->isEnabled());
    QCOMPARE(dlg_->frontEnd().WaitCursorDepth(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Idle(), 30000);
    QCOMPARE(dlg_->frontEnd().WaitCursorDepth(), 0);
    QVERIFY(!QApplication::overrideCursor());
    for (int id : kOperationControls) QVERIFY(dlg_->control(id)->isEnabled());
    QVERIFY(!dlg_->OperationThreadJoinable());
    if (box.isEmpty()) {
      QVERIFY(boxes_.empty());
    } else {
      QCOMPARE(boxes_.size(), std::size_t{1});
      QCOMPARE(QString::fromStdString(boxes_[0].text), box);
      QCOMPARE(boxes_[0].caption, std::string("Error"));
      QVERIFY(boxes_[0].icon == MessageIcon::Error);
      QVERIFY(!boxes_[0].controlsEnabled);
    }
    QCOMPARE(dlg_->focusWidget(), dlg_->control(button));
    QCOMPARE(Get<QPushButton>(button)->isDefault(), focusAsDefault);
  }

  // Set clicked while a search runs waits its turn: it is looked at once the
  // search has ended and shown its results.
  void setClickedDuringASearchWaitsItsTurn() {
    sim::Options options;
    options.readers = sim::MakeReaders(1, "127.0.0.2");
    sim::Simulator simulator(options);
    QCOMPARE(simulator.Start(), 0);
    const auto held = std::make_shared<std::atomic<bool>>(false);
    Open([held] {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (*held && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return std::optional<std::vector<AdapterInfo>>(kLoopbackAndEthernet);
    });
    FindAdaptersAndChoose(0);
    FindDevices(1);
    ClickRow(IDC_DEVICE_LIST, 0);
    QTest::keyClicks(Get<QLineEdit>(IDC_NEW_IP), "10.1.2.3");

    *held = true;
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_ADAPTERS), Qt::LeftButton);
    QVERIFY(dlg_->RunningOperation() == Operation::FindAdapters);
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QVERIFY(boxes_.empty());
    QCOMPARE(LinesEqualTo(QStringLiteral("Setting Network Configuration for 127.0.0.1")), 0);
    *held = false;
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && !boxes_.empty(), 30000);
    // The new adapter list chose no adapter yet: the set says so, once, and
    // only after the search had listed the adapters and ended.
    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].text, std::string("Selected network adapter not found"));
    QCOMPARE(boxes_[0].caption, std::string("Error"));
    QCOMPARE(boxes_[0].adapterRows, 2);
    QVERIFY(boxes_[0].controlsEnabled);
    QCOMPARE(dlg_->focusWidget(), dlg_->control(IDC_SET_CONFIG));
    QVERIFY(Get<QPushButton>(IDC_SET_CONFIG)->isDefault());
    QVERIFY(!QApplication::overrideCursor());

    // With an adapter chosen again the set goes out.
    ClickRow(IDC_ADAPTER_LIST, 0);
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        Idle() && LinesEqualTo(QStringLiteral("Reader 02-51-4D-00-00-01 took the new "
                                              "configuration: address 10.1.2.3, subnet bits 0, "
                                              "gateway 0.0.0.0")) == 1,
        30000);
    QCOMPARE(boxes_.size(), std::size_t{1});
  }

  void discoveryFillsRowsAndAClickShowsAReader() {
    // The readers answer only once the test has seen the window busy, so the
    // search cannot end before that, however the threads are scheduled.
    const auto busySeen = std::make_shared<std::atomic<bool>>(false);
    sim::Options options;
    options.readers = sim::MakeReaders(3, "127.0.0.2");
    options.onReceive = [busySeen](const sim::Received&) {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!*busySeen && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    sim::Simulator simulator(options);
    QCOMPARE(simulator.Start(), 0);
    Open();
    FindAdaptersAndChoose(0);
    ExpectReaders(3);
    // Firmware queries for as long as the readers may be held back; the
    // phase still ends as soon as all three are listed.
    ChangeTiming([](ExchangeTiming& t) { t.firmwareQuerySends = 240; });

    QTest::mouseClick(Get<QPushButton>(IDC_FIND_DEVICES), Qt::LeftButton);
    // Busy: the operation controls are off and the wait cursor is up.
    for (int id : kOperationControls) QVERIFY(!dlg_->control(id)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(
        QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor,
        30000);
    // A screen reader hears it from the window's description.
    QCOMPARE(dlg_->accessibleDescription(), QStringLiteral("Busy"));
    *busySeen = true;
    QTRY_VERIFY_WITH_TIMEOUT(Idle(), 30000);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(dlg_->accessibleDescription(), QString());
    for (int id : kOperationControls) QVERIFY(dlg_->control(id)->isEnabled());
    QCOMPARE(dlg_->focusWidget(), dlg_->control(IDC_FIND_DEVICES));
    QVERIFY(Get<QPushButton>(IDC_FIND_DEVICES)->isDefault());
    QVERIFY(!Get<QPushButton>(IDC_FIND_ADAPTERS)->isDefault());
    QVERIFY(boxes_.empty());

    auto* devices = Get<ReportListView>(IDC_DEVICE_LIST);
    QCOMPARE(Rows(IDC_DEVICE_LIST), 3);
    const int row = RowOf(IDC_DEVICE_LIST, QStringLiteral("127.0.0.3"));
    QVERIFY(row >= 0);
    QCOMPARE(Cell(IDC_DEVICE_LIST, row, 1), QStringLiteral("QM"));
    QCOMPARE(Cell(IDC_DEVICE_LIST, row, 2), QStringLiteral("V1.0.4"));
    QCOMPARE(Cell(IDC_DEVICE_LIST, row, 3), QStringLiteral("02-51-4D-00-00-02"));
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(devices->model()->index(row, column).data(Qt::TextAlignmentRole).toInt(),
               devices->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    }
    QCOMPARE(devices->model()->index(row, 1).data(Qt::TextAlignmentRole).toInt() &
                 Qt::AlignHorizontal_Mask,
             int(Qt::AlignHCenter));
    QCOMPARE(LinesEqualTo(QStringLiteral(" ")), 1);
    QCOMPARE(LinesEqualTo(QStringLiteral("...Finished. Found 3 devices\n")), 1);

    // A click on the reader shows it and opens the new-parameter group.
    ClickRow(IDC_DEVICE_LIST, row);
    QCOMPARE(Text(IDC_CUR_MAC), QStringLiteral("02-51-4D-00-00-02"));
    QCOMPARE(Text(IDC_CUR_IP), QStringLiteral("127.0.0.3"));
    for (int id : {IDC_SET_CONFIG, IDC_NEW_IP, IDC_NEW_GATEWAY, IDC_NEW_SUBNET_BITS, IDC_NEW_AUTOIP,
                   IDC_NEW_DHCP, IDC_NEW_BOOTP, IDC_CLEAR_GATEWAY}) {
      QVERIFY(dlg_->control(id)->isEnabled());
    }

    // A click on the empty area empties the group again.
    ClickEmptyArea(IDC_DEVICE_LIST);
    QCOMPARE(Text(IDC_CUR_MAC), QString());
    QVERIFY(!Get<QPushButton>(IDC_SET_CONFIG)->isEnabled());
    QVERIFY(!Get<QLineEdit>(IDC_NEW_IP)->isEnabled());
  }

  void validationFailureLeavesTheFieldsAsTyped() {
    sim::Options options;
    options.readers = sim::MakeReaders(1, "127.0.0.2");
    sim::Simulator simulator(options);
    QCOMPARE(simulator.Start(), 0);
    Open();
    FindAdaptersAndChoose(0);
    FindDevices(1);
    ClickRow(IDC_DEVICE_LIST, 0);

    QTest::keyClicks(Get<QLineEdit>(IDC_NEW_IP), "10.0.0.300");
    QTest::keyClicks(Get<QLineEdit>(IDC_NEW_SUBNET_BITS), "24");
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!boxes_.empty() && Idle(), 20000);
    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].text, std::string("The IP Address is not valid"));
    QCOMPARE(boxes_[0].caption, std::string("Network Parameters"));
    QVERIFY(boxes_[0].icon == MessageIcon::Error);
    QCOMPARE(Text(IDC_NEW_IP), QStringLiteral("10.0.0.300"));
    QCOMPARE(Text(IDC_NEW_SUBNET_BITS), QStringLiteral("24"));
    QCOMPARE(dlg_->focusWidget(), dlg_->control(IDC_SET_CONFIG));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(Rows(IDC_DEVICE_LIST), 1);
  }

  void setConfigurationThenTheNewConfigurationIsListed() {
    sim::Options options;
    options.readers = sim::MakeReaders(1, "127.0.0.2");
    sim::Simulator simulator(options);
    QCOMPARE(simulator.Start(), 0);
    Open();
    FindAdaptersAndChoose(0);
    FindDevices(1);
    ClickRow(IDC_DEVICE_LIST, 0);
    QCOMPARE(Text(IDC_CUR_IP), QStringLiteral("127.0.0.2"));
    QVERIFY(Get<QCheckBox>(IDC_CUR_AUTOIP)->isChecked());

    QTest::keyClicks(Get<QLineEdit>(IDC_NEW_IP), "10.1.2.3");
    QTest::keyClicks(Get<QLineEdit>(IDC_NEW_SUBNET_BITS), "8");
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        Idle() && LinesEqualTo(QStringLiteral("Setting Network Configuration for 127.0.0.1")) == 1,
        30000);
    QCOMPARE(Rows(IDC_DEVICE_LIST), 1);
    QVERIFY(boxes_.empty());
    // The rediscovery emptied the new-parameter fields; the changed reader
    // is selected again and shows what it holds now, and a line says so.
    QCOMPARE(Text(IDC_NEW_IP), QString());
    QCOMPARE(Get<ReportListView>(IDC_DEVICE_LIST)->FirstSelectedRow(), 0);
    QCOMPARE(Text(IDC_CUR_IP), QStringLiteral("10.1.2.3"));
    QCOMPARE(Text(IDC_CUR_SUBNET_BITS), QStringLiteral("8"));
    QVERIFY(!Get<QCheckBox>(IDC_CUR_AUTOIP)->isChecked());
    QVERIFY(Get<QPushButton>(IDC_SET_CONFIG)->isEnabled());
    QCOMPARE(dlg_->focusWidget(), dlg_->control(IDC_SET_CONFIG));
    QCOMPARE(LinesEqualTo(QStringLiteral("Reader 02-51-4D-00-00-01 took the new configuration: "
                                         "address 10.1.2.3, subnet bits 8, gateway 0.0.0.0")),
             1);
  }

  // An address no host can have is asked about first: No (the default, and
  // Escape) sends nothing and leaves the fields as typed; Yes sends.
  void aBroadcastAddressIsAskedAboutAndSentOnlyOnYes() {
    sim::Options options;
    options.readers = sim::MakeReaders(1, "127.0.0.2");
    sim::Simulator simulator(options);
    QCOMPARE(simulator.Start(), 0);
    Open();
    // The real boxes: the question's buttons are what this test is about.
    dlg_->frontEnd().SetMessageBoxHandlerForTesting({});
    FindAdaptersAndChoose(0);
    FindDevices(1);
    ClickRow(IDC_DEVICE_LIST, 0);
    QTest::keyClicks(Get<QLineEdit>(IDC_NEW_IP), "255.255.255.255");

    auto setRequests = [&] {
      int count = 0;
      for (const auto& d : simulator.ReceivedDatagrams()) {
        count += d.bytes.size() > 3 && (d.bytes[3] == 0xFC || d.bytes[3] == 0xFD);
      }
      return count;
    };
    for (const QMessageBox::StandardButton press :
         {QMessageBox::NoButton, QMessageBox::No, QMessageBox::Yes}) {
      QString asked;
      QTimer answer;
      QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->button(QMessageBox::Yes)) return;
        asked = box->text();
        QCOMPARE(box->windowTitle(), QStringLiteral("Check The New Configuration"));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        if (press == QMessageBox::NoButton) {
          QTest::keyClick(box, Qt::Key_Escape);
        } else {
          box->button(press)->click();
        }
      });
      answer.start(10);
      QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty() && Idle(), 30000);
      QCOMPARE(asked,
               QStringLiteral(
                   "There is a problem with the new configuration of reader 02-51-4D-00-00-01 "
                   "(127.0.0.2):\n\n255.255.255.255 is the broadcast address of every network, "
                   "which no host can have.\n\nA reader given an address that no host can have "
                   "no longer answers a search, and only a reset at the reader brings it "
                   "back.\n\nSet reader 02-51-4D-00-00-01 (127.0.0.2) to 255.255.255.255 "
                   "anyway?"));
      if (press != QMessageBox::Yes) {
        QCOMPARE(setRequests(), 0);
        QCOMPARE(Text(IDC_NEW_IP), QStringLiteral("255.255.255.255"));
        QCOMPARE(LinesEqualTo(QStringLiteral(
                     "Set Network Configuration cancelled: 255.255.255.255 is the broadcast "
                     "address of every network, which no host can have.")),
                 press == QMessageBox::NoButton ? 1 : 2);
      } else {
        QTRY_VERIFY_WITH_TIMEOUT(
            Idle() && LinesEqualTo(QStringLiteral("Reader 02-51-4D-00-00-01 took the new "
                                                  "configuration: address 255.255.255.255, "
                                                  "subnet bits 0, gateway 0.0.0.0")) == 1,
            30000);
        QCOMPARE(setRequests(), 1);
      }
      QCOMPARE(dlg_->focusWidget(), dlg_->control(IDC_SET_CONFIG));
    }
  }

  void enterAndEscapeNeverCloseTheWindow() {
    Open();
    QTest::keyClick(dlg_.get(), Qt::Key_Escape);
    QTest::keyClick(dlg_->control(IDC_ACTIVITY_LIST), Qt::Key_Escape);
    dlg_->reject();
    QVERIFY(dlg_->isVisible());

    // Enter in an edit is the edit's: the default button is not pressed.
    dlg_->control(IDC_NEW_IP)->setEnabled(true);
    dlg_->frontEnd().Idle(Operation::FindDevices, FocusMode::DefaultButton);
    QVERIFY(Get<QPushButton>(IDC_FIND_DEVICES)->isDefault());
    QTest::keyClick(Get<QLineEdit>(IDC_NEW_IP), Qt::Key_Return);
    QTest::keyClick(Get<ReportListView>(IDC_ADAPTER_LIST), Qt::Key_Enter);
    QVERIFY(dlg_->isVisible());
    QVERIFY(boxes_.empty());

    // Enter on the focused "Find Reader Devices" presses it.
    Get<QPushButton>(IDC_FIND_DEVICES)->setFocus();
    QTest::keyClick(Get<QPushButton>(IDC_FIND_DEVICES), Qt::Key_Return);
    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].caption, std::string("No Network Selected"));
    QVERIFY(dlg_->isVisible());
  }

  void keysOnTheCheatSheetButtonAreTraced() {
    Open();
    QTest::keyClick(Get<QPushButton>(IDC_SUBNET_CHEAT_SHEET), Qt::Key_A);
    QVERIFY(Traced("Key Pressed: 65\n"));
    ClearTrace();
    QTest::keyClick(Get<QPushButton>(IDC_FIND_ADAPTERS), Qt::Key_B);
    QVERIFY(!Traced("Key Pressed: 66\n"));
    QCOMPARE(VirtualKeyCode(Qt::Key_Return), 13);
    QCOMPARE(VirtualKeyCode(Qt::Key_Escape), 27);
    QCOMPARE(VirtualKeyCode(Qt::Key_Space), 32);
    QCOMPARE(VirtualKeyCode(Qt::Key_Tab), 9);
    QCOMPARE(VirtualKeyCode(Qt::Key_7), 55);
    QCOMPARE(VirtualKeyCode(Qt::Key_F12), 123);
    QCOMPARE(VirtualKeyCode(Qt::Key_Down), 40);
    QCOMPARE(VirtualKeyCode(Qt::Key_MediaPlay), 0);
  }

  void activityLinesFromAWorkerWidenTheList() {
    Open();
    Progress& progress = dlg_->frontEnd();
    auto* activity = Get<ActivityListBox>(IDC_ACTIVITY_LIST);
    const std::string wide(300, 'W');
    std::atomic<bool> done{false};
    std::thread worker([&] {
      PostActivityText(progress, wide);
      PostActivityText(progress, "line with a line feed\n");
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 30000);
    worker.join();
    QTRY_COMPARE_WITH_TIMEOUT(activity->count(), 2, 30000);
    QCOMPARE(activity->line(1), QStringLiteral("line with a line feed\n"));
    const int width =
        QFontMetrics(activity->font()).horizontalAdvance(QString::fromStdString(wide));
    QCOMPARE(activity->HorizontalExtent(), width);
    QTRY_VERIFY(activity->horizontalScrollBar()->maximum() > 0);

    // Clearing keeps the extent; a narrower line does not change it.
    OnResponsesCommand(dlg_->frontEnd(), *activity, ID_RESPONSES_CLEAR);
    QCOMPARE(activity->count(), 0);
    PostActivityText(progress, "short");
    QCOMPARE(activity->HorizontalExtent(), width);
    QCOMPARE(activity->WidestLineWidth(),
             QFontMetrics(activity->font()).horizontalAdvance(QStringLiteral("short")));
  }

  // An operation's box is the window's, shown while the operation still
  // counts as running; closing the window from it ends everything.
  void anOperationsBoxIsOwnedByTheWindowAndClosingEndsIt() {
    Open([] { return std::optional<std::vector<AdapterInfo>>(); });
    QtFrontEnd& ui = dlg_->frontEnd();
    ui.SetMessageBoxHandlerForTesting({});
    // The box runs its own event loop inside the operation's end: look at
    // it, and close the window, from there.
    bool looked = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      poll.stop();
      looked = true;
      QCOMPARE(box->text(), QStringLiteral("Could not get adapters information"));
      QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
      QCOMPARE(box->icon(), QMessageBox::Critical);
      QCOMPARE(box->parentWidget(), dlg_.get());
      QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
      QCOMPARE(ui.WaitCursorDepth(), 1);
      QVERIFY(!QApplication::overrideCursor());  // the box shows the ordinary pointer
      for (int id : kOperationControls) QVERIFY(!dlg_->control(id)->isEnabled());
      dlg_->close();
    });
    poll.start(20);
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_ADAPTERS), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dlg_->isVisible(), 20000);
    QVERIFY(looked);
    QVERIFY(ui.IsShutDown());
    QVERIFY(!dlg_->RunningOperation());
    QVERIFY(!dlg_->OperationThreadJoinable());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QApplication::overrideCursor());
  }

  void closingDuringADiscoveryEndsEveryThread() {
    sim::Options options;
    options.readers = sim::MakeReaders(2, "127.0.0.2");
    sim::Simulator simulator(options);
    QCOMPARE(simulator.Start(), 0);
    Open();
    FindAdaptersAndChoose(0);
    const int sockets = OpenSockets();
    // A firmware phase of two minutes: however slow the machine, the search
    // is still in it when the window closes.
    ChangeTiming([](ExchangeTiming& t) { t.firmwareQuerySends = 240; });
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_DEVICES), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Rows(IDC_DEVICE_LIST) == 2, 20000);
    QVERIFY(dlg_->RunningOperation() == Operation::FindDevices);
    QVERIFY(dlg_->close());
    QVERIFY(!dlg_->isVisible());
    QVERIFY(dlg_->frontEnd().IsShutDown());
    // Close has returned having joined the operation's thread and, through
    // the service, the receive worker; the socket is closed.
    QVERIFY(!dlg_->OperationThreadJoinable());
    QVERIFY(!dlg_->RunningOperation());
    QCOMPARE(OpenSockets(), sockets);
    // The firmware phase was cut short: no later query ever went out.
    QCOMPARE(dlg_->service().TableSnapshot().ExtendedVersionCount(), std::size_t{0});
    QVERIFY(!QApplication::overrideCursor());
  }

  void closingAfterSetWasClickedTwiceDuringItsExchangeCutsItShort() {
    sim::Options options;
    options.readers = sim::MakeReaders(2, "127.0.0.2");
    options.answerSet = false;  // the exchange waits its full time
    sim::Simulator simulator(options);
    QCOMPARE(simulator.Start(), 0);
    Open();
    FindAdaptersAndChoose(0);
    FindDevices(2);
    ClickRow(IDC_DEVICE_LIST, 0);
    QTest::keyClicks(Get<QLineEdit>(IDC_NEW_IP), "10.1.2.3");
    const int sockets = OpenSockets();
    // A two-minute wait for the reply that never comes: however slow the
    // machine, the exchange is still waiting when the window closes.
    ChangeTiming([](ExchangeTiming& t) { t.setReplyWaitMs = 120000; });
    auto setRequests = [&] {
      int count = 0;
      for (const auto& d : simulator.ReceivedDatagrams()) {
        count += d.bytes.size() > 3 && (d.bytes[3] == 0xFC || d.bytes[3] == 0xFD);
      }
      return count;
    };

    // The button stays enabled while its operation runs: the second click
    // finds the set running and starts nothing, now or later.
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QVERIFY(dlg_->RunningOperation() == Operation::SetConfiguration);
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(setRequests(), 1, 30000);
    QCOMPARE(LinesEqualTo(QStringLiteral("Setting Network Configuration for 127.0.0.1")), 1);
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);

    QVERIFY(dlg_->close());
    // Close has returned having joined the operation's thread and, through
    // the service, the receive worker; the socket is closed.
    QVERIFY(!dlg_->OperationThreadJoinable());
    QVERIFY(!dlg_->RunningOperation());
    QCOMPARE(OpenSockets(), sockets);
    // The wait was cut short, not run to its end.
    QVERIFY(!Traced("Set IP Address Timeout\n"));
    QCOMPARE(LinesEqualTo(QStringLiteral("Setting Network Configuration for 127.0.0.1")), 1);
    QCOMPARE(setRequests(), 1);
  }

  void exitClosesTheWindow() {
    Open();
    dlg_->action(ID_FILE_EXIT)->trigger();
    QVERIFY(!dlg_->isVisible());
    QCOMPARE(dlg_->result(), int(QDialog::Accepted));
    QVERIFY(dlg_->frontEnd().IsShutDown());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
