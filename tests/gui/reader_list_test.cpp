// The reader list on the offscreen platform: the current-parameter group
// follows the selection however it moves, sorting and filtering keep the
// logic's row numbers, copying and exporting the rows, and the activity
// list's right button and Ctrl+C.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/trace.h"
#include "cli/plan.h"
#include "engine/reader_csv.h"
#include "engine/reader_service.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/logging_command.h"
#include "gui/main_window.h"
#include "gui/qt_front_end.h"
#include "gui/reader_export.h"

using namespace qm;

namespace {

// One fixture reader. Its index in kReaders doubles as the table row AddReaders gives it, and
// ExpectShown looks up the expected MAC by that row, so reordering the array changes what the
// tests expect.
struct Reader {
  const char* ip;
  const char* id;
  const char* version;
  const char* mac;
};

// Addresses whose text order differs from their numeric order.
const Reader kReaders[] = {
    {"10.0.0.9", "QM", "V1.0.4", "02-51-4D-00-00-01"},
    {"10.0.0.10", "QM", "V2.1", "02-51-4D-00-00-0B"},
    {"9.1.1.1", "RX", "V1.0.4", "AA-BB-CC-00-00-03"},
    {"192.168.1.2", "QM", "V1.2", "02-51-4D-00-00-04"},
    {"10.0.0.100", "rx7", "V2.0", "aa-bb-cc-00-00-05"},
};
// Has to equal the length of kReaders. Since rows count from 0, it is also the row the next reader
// gets after a full AddReaders(): a late reader lands in row 5.
constexpr int kReaderCount = 5;

// Guards g_trace wherever it is touched: the sink appends, init() clears and Traced() reads, so a
// line traced on another thread cannot disturb a search.
std::mutex g_traceMutex;
std::vector<std::string> g_trace;

// True if some collected line ends with message. The message must include the line's closing "\n"
// where there is one. The size test comes first because line.size() - message.size() is unsigned
// and would wrap for a shorter line.
bool Traced(const std::string& message) {
  std::lock_guard lock(g_traceMutex);
  for (const std::string& line : g_trace) {
    // Trace lines start with their time.
    if (line.size() >= message.size() &&
        line.compare(line.size() - message.size(), message.size(), message) == 0) {
      return true;
    }
  }
  return false;
}

// Yields two entries that share the address 127.0.0.1. Whichever of them a test selects, the
// search runs on loopback and the activity text names the same address.
AdapterQuery OneAdapter() {
  return [] {
    return std::optional<std::vector<AdapterInfo>>(
        {{"lo (loopback)", "127.0.0.1", false}, {"lo again", "127.0.0.1", false}});
  };
}

// Runs body while every popup menu that opens is handed to onMenu, then
// closed, so that a menu's own event loop never holds the test.
void WithMenus(const std::function<void()>& body, const std::function<void(QMenu*)>& onMenu) {
  // body may block inside a menu's exec(), but that nested event loop still delivers timeouts, so
  // the timer is what gets the test out again.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    onMenu(menu);
    // onMenu may already have closed the menu. Triggering an action from code does not close it,
    // so the close is needed after that.
    if (menu->isVisible()) menu->close();
  });
  // Started before body, because nothing after a blocking body() would run while the menu is open.
  poll.start(10);
  body();
  // A menu shown without blocking is still open when body returns. This wait spins the event loop
  // so the timer can deal with it. It also passes at once if no menu ever opened, so callers check
  // what onMenu saw or did.
  QTRY_VERIFY(!QApplication::activePopupWidget());
}

}  // namespace

// Each test function, and each data row of one, gets its own window: init() empties the records,
// the test calls Open() and usually AddReaders(), and cleanup() destroys the window. The helpers
// take either view rows (Click, RowCenter) or table rows (ExpectShown); the two agree only while
// the list is neither sorted nor filtered.
class ReaderListTest : public QObject {
  Q_OBJECT

 private:
  // Null until a test calls Open(), and the other helpers dereference it unchecked, so Open() has
  // to come first.
  std::unique_ptr<MainWindow> dlg_;
  struct Box {
    std::string text;
    std::string caption;
    MessageIcon icon;
  };
  // The message boxes the window wanted to show, oldest first. The handler set in Open() records
  // them instead of opening a modal box that would stop the test.
  std::vector<Box> boxes_;

  // The handler goes in before the window is shown, so a message raised during start-up is
  // recorded too. A failed QVERIFY here returns from Open() only; the test is marked failed but
  // its own body carries on.
  void Open(AdapterQuery adapters = OneAdapter()) {
    dlg_ = std::make_unique<MainWindow>(std::move(adapters));
    dlg_->frontEnd().SetMessageBoxHandlerForTesting(
        [this](std::string text, std::string caption, MessageIcon icon) {
          boxes_.push_back({std::move(text), std::move(caption), icon});
        });
    dlg_->show();
    // Clicks are aimed with visualRect(), which needs a window that has been laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(dlg_.get()));
  }

  // A wrong id or widget type ends the whole run through qFatal, which is why callers use the
  // returned pointer without a check.
  template <typename T>
  T* Get(int id) {
    auto* widget = qobject_cast<T*>(dlg_->control(id));
    if (!widget) qFatal("control %d missing or of another kind", id);
    return widget;
  }

  ReportListView* Readers() { return Get<ReportListView>(IDC_DEVICE_LIST); }
  QString Text(int id) { return Get<QLineEdit>(id)->text(); }

  // The service's table, filled here as a search would fill it.
  DeviceTable& Table() { return dlg_->service().TableForTesting(); }

  // The readers as a search would have found them: in the service's table
  // and, row for row, in the window.
  void AddReaders(int count = kReaderCount) {
    // Needs an empty table and a count of at most kReaderCount: reader i must land in row i, or
    // the check below fails.
    for (int i = 0; i < count; ++i) {
      DeviceEntry entry;
      entry.SenderIpText = kReaders[i].ip;
      entry.IdText = kReaders[i].id;
      entry.VersionText = kReaders[i].version;
      entry.MacText = kReaders[i].mac;
      if (i % 2 == 1) {
        // Every other reader has sent its configuration.
        entry.ConfigIpText = std::string("172.16.0.") + std::to_string(i);
        entry.ConfigIpBytes = {172, 16, 0, static_cast<std::uint8_t>(i)};
        entry.ConfigGatewayText = "172.16.0.254";
        entry.ConfigSubnetBits = 16 + i;
        entry.ConfigDhcp = i == 3;
      }
      // The table takes the entry first and decides its row; the window is then told that row,
      // which keeps the two numberings equal.
      const std::optional<int> row = Table().AppendIfNew(entry);
      QVERIFY(row && *row == i);
      dlg_->frontEnd().ReaderFound(*row, entry);
    }
    // Flushed before the count is read, so that the rows just reported have reached the list.
    dlg_->frontEnd().Flush();
    QCOMPARE(Readers()->Table()->rowCount(), count);
  }

  // The view's rows, by their address.
  QStringList ShownAddresses() {
    // Reads the view's model, so the result is in sorted order and leaves out filtered rows.
    // Readers()->Table() is the unsorted, unfiltered model behind it.
    QStringList shown;
    QAbstractItemModel* model = Readers()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      shown << model->index(row, 0).data().toString();
    return shown;
  }

  // In viewport coordinates, which is also where Click() sends its events, since an item view
  // takes mouse input through its viewport. The position is worked out anew on each call because
  // sorting and filtering move rows.
  QPoint RowCenter(int viewRow) {
    return Readers()->visualRect(Readers()->model()->index(viewRow, 0)).center();
  }

  void Click(int viewRow, Qt::KeyboardModifiers modifiers = {},
             Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(Readers()->viewport(), button, modifiers, RowCenter(viewRow));
  }

  // The group shows the table row's reader, the new-parameter controls are
  // on, and Set would act on that same reader.
  void ExpectShown(int sourceRow) {
    // Checks three places that could drift apart: the text in the group, the Set button, and the
    // row the front end would act on. sourceRow indexes kReaders as well, so this works only for
    // fixture readers, not for ones a test adds itself.
    QCOMPARE(Text(IDC_CUR_MAC), QString::fromUtf8(kReaders[sourceRow].mac));
    QVERIFY(Get<QPushButton>(IDC_SET_CONFIG)->isEnabled());
    QCOMPARE(dlg_->frontEnd().SelectedReaderRow(), std::optional<int>(sourceRow));
  }

  // Covers the emptied edits and the disabled controls, but not the front end's own row; a test
  // that cares compares SelectedReaderRow() itself.
  void ExpectNothingShown() {
    for (int id : {IDC_CUR_MAC, IDC_CUR_IP, IDC_CUR_GATEWAY, IDC_CUR_SUBNET_BITS}) {
      QCOMPARE(Text(id), QString());
    }
    for (int id : {IDC_SET_CONFIG, IDC_NEW_IP, IDC_NEW_GATEWAY, IDC_NEW_SUBNET_BITS, IDC_NEW_AUTOIP,
                   IDC_NEW_DHCP, IDC_NEW_BOOTP, IDC_CLEAR_GATEWAY}) {
      QVERIFY(!dlg_->control(id)->isEnabled());
    }
  }

 private slots:
  // Runs once, before the first test. The sink stays in place for the whole run and copies each
  // line, as a string_view does not keep its text alive.
  void initTestCase() {
    SetTraceSinkForTesting([](std::string_view line) {
      std::lock_guard lock(g_traceMutex);
      g_trace.emplace_back(line);
    });
  }

  // Runs before each test and each data row, so a trace line or message box from an earlier one
  // cannot satisfy a later check.
  void init() {
    boxes_.clear();
    std::lock_guard lock(g_traceMutex);
    g_trace.clear();
  }

  // Runs after failed tests too. The export tests install choosers that capture local variables by
  // reference; clearing the chooser here keeps a dead reference from being called by the next
  // test.
  void cleanup() {
    dlg_.reset();
    SetExportFileChooserForTesting({});
  }

  // --- The group follows the selection ---------------------------------

  void groupFollowsKeysAndModifiedClicks() {
    Open();
    AddReaders();
    auto* list = Readers();
    // Nothing is sorted or filtered in this test, so view rows and table rows are the same
    // numbers.
    Click(1);
    ExpectShown(1);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ExpectShown(2);
    QTest::keyClick(list, Qt::Key_Up);
    ExpectShown(1);
    QTest::keyClick(list, Qt::Key_End);
    ExpectShown(4);

    // Shift extends, Ctrl adds: the first selected row is the one shown.
    Click(2);
    // The selection is now rows 2 and 3 with the cursor on 3, yet 2 is shown. Ctrl+click on 0
    // makes it {0, 2, 3} and shows 0; the second Ctrl+click goes back to {2, 3} and shows 2.
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    ExpectShown(2);
    Click(0, Qt::ControlModifier);
    ExpectShown(0);
    Click(0, Qt::ControlModifier);  // off again
    ExpectShown(2);
    Click(3);
    // Extends upwards from row 3 to row 0, so the first selected row is the far end of the range
    // and not the row clicked.
    QTest::keyClick(list, Qt::Key_Home, Qt::ShiftModifier);
    ExpectShown(0);
  }

  void groupFollowsARightClick() {
    Open();
    AddReaders();
    Click(0);
    ExpectShown(0);
    // The press moves the choice; the context-menu request that follows it
    // brings up the list's own menu and leaves the choice where it is.
    QStringList seen;
    WithMenus(
        [&] {
          Click(3, {}, Qt::RightButton);
          // QTest::mouseClick sends only press and release. The context-menu request normally
          // comes from the platform, so it is built and sent by hand, with both the local and the
          // global position.
          QContextMenuEvent request(QContextMenuEvent::Mouse, RowCenter(3),
                                    Readers()->viewport()->mapToGlobal(RowCenter(3)));
          QApplication::sendEvent(Readers()->viewport(), &request);
        },
        [&](QMenu* menu) {
          for (QAction* a : menu->actions()) seen << a->text();
        });
    // The exact one-entry list also proves that the menu did open and was handled once.
    QCOMPARE(seen, QStringList({"&Copy"}));
    ExpectShown(3);
  }

  void clearedReadersEmptyTheGroup() {
    Open();
    AddReaders();
    Click(2);
    ExpectShown(2);
    // A value typed for the old reader, to show that clearing the list empties the new-parameter
    // edit as well as the current ones.
    Get<QLineEdit>(IDC_NEW_IP)->setText(QStringLiteral("10.9.9.9"));
    // The service's table and the window are separate copies of the rows. Both have to be cleared,
    // or the rows AddReaders gets back below would not start at 0 again.
    Table().Clear();
    dlg_->frontEnd().ReadersCleared();
    QCOMPARE(Readers()->model()->rowCount(), 0);
    ExpectNothingShown();
    QCOMPARE(Text(IDC_NEW_IP), QString());
    QCOMPARE(dlg_->frontEnd().SelectedReaderRow(), std::nullopt);
    // The readers that answer again are chosen afresh.
    AddReaders(2);
    ExpectNothingShown();
    Click(1);
    ExpectShown(1);
  }

  void keyboardChoosesTheAdapter() {
    Open();
    // The adapter search runs as an operation of its own, so the test waits for it to end and for
    // both entries of OneAdapter() to be listed.
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_ADAPTERS), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dlg_->RunningOperation() &&
                                 Get<ReportListView>(IDC_ADAPTER_LIST)->model()->rowCount() == 2,
                             20000);
    dlg_->frontEnd().Flush();
    auto* adapters = Get<ReportListView>(IDC_ADAPTER_LIST);
    adapters->setFocus();
    QTest::keyClick(adapters, Qt::Key_Down);
    // Which of the two rows the first Down key picks is left open. What matters is that one is
    // selected and that the window's adapter index agrees with it.
    QVERIFY(adapters->FirstSelectedRow() >= 0);
    QCOMPARE(dlg_->SelectedAdapterIndex(), adapters->FirstSelectedRow());

    // "Find Reader Devices" then searches instead of asking for an adapter.
    // No reader answers here, so short waits change nothing it shows.
    ExchangeTiming timing = dlg_->service().Timing();
    // Works on a copy of the current timing, so fields not named here keep their values. It has to
    // be set before the search starts.
    timing.firmwareQuerySends = 1;
    timing.firmwareWaitMs = 50;
    timing.extendedVersionWaitMs = 50;
    timing.configurationWaitMs = 50;
    dlg_->service().SetTiming(timing);
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_DEVICES), Qt::LeftButton);
    // Checked straight after the click, without waiting: the operation must already be running
    // when the click returns, or the wait below would pass before any search had begun.
    QVERIFY(dlg_->RunningOperation() == Operation::FindDevices);
    QTRY_VERIFY_WITH_TIMEOUT(!dlg_->RunningOperation(), 20000);
    dlg_->frontEnd().Flush();
    // This loop comes first so that a failure prints the box's text; the check after it then rules
    // out a box of any kind.
    for (const Box& box : boxes_) QVERIFY2(box.caption != "No Network Selected", box.text.c_str());
    QVERIFY(boxes_.empty());
    auto* activity = Get<ActivityListBox>(IDC_ACTIVITY_LIST);
    QStringList lines;
    for (int row = 0; row < activity->count(); ++row) lines << activity->line(row);
    QVERIFY2(lines.contains(QStringLiteral("Finding Reader Devices for 127.0.0.1...")),
             qPrintable(lines.join('|')));
    QVERIFY2(lines.contains(QStringLiteral("...Finished. Found 0 devices\n")),
             qPrintable(lines.join('|')));
  }

  // --- Sorting and filtering --------------------------------------------

  void sortedByAColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("unsorted: as found")
        << -1 << int(Qt::AscendingOrder)
        << QStringList{"10.0.0.9", "10.0.0.10", "9.1.1.1", "192.168.1.2", "10.0.0.100"};
    QTest::newRow("address ascending, as numbers")
        << 0 << int(Qt::AscendingOrder)
        << QStringList{"9.1.1.1", "10.0.0.9", "10.0.0.10", "10.0.0.100", "192.168.1.2"};
    QTest::newRow("address descending")
        << 0 << int(Qt::DescendingOrder)
        << QStringList{"192.168.1.2", "10.0.0.100", "10.0.0.10", "10.0.0.9", "9.1.1.1"};
    QTest::newRow("ID, ties in found order")
        << 1 << int(Qt::AscendingOrder)
        << QStringList{"10.0.0.9", "10.0.0.10", "192.168.1.2", "9.1.1.1", "10.0.0.100"};
    QTest::newRow("version") << 2 << int(Qt::AscendingOrder)
                             << QStringList{"10.0.0.9", "9.1.1.1", "192.168.1.2", "10.0.0.100",
                                            "10.0.0.10"};
    QTest::newRow("MAC as text, ignoring case")
        << 3 << int(Qt::AscendingOrder)
        << QStringList{"10.0.0.9", "192.168.1.2", "10.0.0.10", "9.1.1.1", "10.0.0.100"};
  }
  void sortedByAColumn() {
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    Open();
    AddReaders();
    Readers()->sortByColumn(column, Qt::SortOrder(order));
    QCOMPARE(ShownAddresses(), expected);
    // The logic's rows are the table's, whatever the view shows first.
    Click(0);
    const int source = Readers()->SourceRow(0);
    QCOMPARE(Readers()->Table()->Text(source, 0), expected.first());
    ExpectShown(source);
    QVERIFY(Traced("Row Selected in Reader Device List: " + std::to_string(source) + "\n"));
  }

  void addressOrderTreatsNonAddressesAsText_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("leftIsAddress");
    QTest::addColumn<uint>("value");
    QTest::newRow("plain") << "10.0.0.9"
                           << "" << true << 0x0A000009u;
    QTest::newRow("top") << "255.255.255.255"
                         << "" << true << 0xFFFFFFFFu;
    QTest::newRow("octet too big") << "10.0.0.256"
                                   << "" << false << 0u;
    QTest::newRow("three parts") << "10.0.1"
                                 << "" << false << 0u;
    QTest::newRow("empty part") << "10..0.1"
                                << "" << false << 0u;
    QTest::newRow("sign") << "10.0.+1.1"
                          << "" << false << 0u;
    QTest::newRow("text") << "reader"
                          << "" << false << 0u;
  }
  void addressOrderTreatsNonAddressesAsText() {
    QFETCH(QString, left);
    QFETCH(bool, leftIsAddress);
    QFETCH(uint, value);
    quint32 parsed = 0;
    QCOMPARE(ReaderViewModel::ParseDottedQuad(left, &parsed), leftIsAddress);
    // What ParseDottedQuad leaves in the output on a refused text is not part of the check.
    if (leftIsAddress) QCOMPARE(parsed, value);
  }

  void headerClickSorts() {
    Open();
    AddReaders();
    auto* header = Readers()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    // Only the column is fixed here. Whether a first click sorts up or down is left to the header,
    // and the expected order follows its indicator.
    QCOMPARE(header->sortIndicatorSection(), 0);
    const QStringList ascending{"9.1.1.1", "10.0.0.9", "10.0.0.10", "10.0.0.100", "192.168.1.2"};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(ShownAddresses(),
             header->sortIndicatorOrder() == Qt::AscendingOrder ? ascending : descending);
    // A reader found later goes into its place.
    DeviceEntry late;
    late.SenderIpText = "10.0.0.20";
    late.MacText = "02-51-4D-00-00-14";
    QCOMPARE(Table().AppendIfNew(late), std::optional<int>(kReaderCount));
    dlg_->frontEnd().ReaderFound(kReaderCount, late);
    dlg_->frontEnd().Flush();
    QStringList shown = ShownAddresses();
    // A descending view is turned round first, so one expected list serves both directions.
    if (header->sortIndicatorOrder() == Qt::DescendingOrder)
      std::reverse(shown.begin(), shown.end());
    QCOMPARE(shown, QStringList({"9.1.1.1", "10.0.0.9", "10.0.0.10", "10.0.0.20", "10.0.0.100",
                                 "192.168.1.2"}));
  }

  void filterNarrowsTheList_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty shows all")
        << "" << QStringList{"10.0.0.9", "10.0.0.10", "9.1.1.1", "192.168.1.2", "10.0.0.100"};
    QTest::newRow("address part") << "10.0.0.1" << QStringList{"10.0.0.10", "10.0.0.100"};
    QTest::newRow("ID, any case") << "rx" << QStringList{"9.1.1.1", "10.0.0.100"};
    QTest::newRow("version") << "v2." << QStringList{"10.0.0.10", "10.0.0.100"};
    QTest::newRow("MAC, any case") << "AA-bb" << QStringList{"9.1.1.1", "10.0.0.100"};
    QTest::newRow("MAC end") << "00-0b" << QStringList{"10.0.0.10"};
    QTest::newRow("nothing") << "zz" << QStringList{};
  }
  // A second reader at a listed address: both rows carry a warning sign
  // that says why, the earlier one loses what replies had put in it, and
  // the group showing it shows that at once.
  void readersSharingAnAddressAreMarked() {
    Open();
    AddReaders(3);
    Click(1);
    // Row 1's configured value, 16 + 1. It must be in the group now for its disappearance below to
    // mean anything.
    QCOMPARE(Text(IDC_CUR_SUBNET_BITS), QStringLiteral("17"));

    DeviceEntry twin;
    twin.SenderIpText = kReaders[1].ip;
    twin.IdText = "QM";
    twin.VersionText = "7";
    twin.MacText = "02-51-4D-00-00-77";
    twin.MacBytes[5] = 0x77;
    std::vector<int> sharing;
    // The twin is still added, as row 3, although its address is already listed. The second
    // argument receives the earlier rows with that address, here only row 1.
    const std::optional<int> row = Table().AppendIfNew(twin, &sharing);
    QCOMPARE(row, std::optional<int>(3));
    QCOMPARE(sharing, std::vector<int>{1});
    // As the receive worker tells the window.
    dlg_->frontEnd().ReaderUpdated(1, *Table().At(1), ReaderChange::SharedAddress);
    dlg_->frontEnd().ReaderFound(3, *Table().At(3));
    dlg_->frontEnd().Flush();

    QAbstractItemModel* table = Readers()->Table();
    for (int r = 0; r < 4; ++r) {
      // Rows 0 and 2 have addresses of their own and must stay unmarked. The sign belongs to the
      // address column alone, so column 1 has no decoration in any row.
      const bool marked = r == 1 || r == 3;
      const QModelIndex cell = table->index(r, 0);
      QCOMPARE(!cell.data(Qt::DecorationRole).value<QIcon>().isNull(), marked);
      QCOMPARE(cell.data(Qt::ToolTipRole)
                   .toString()
                   .contains(QStringLiteral("Another reader answers from this address")),
               marked);
      QCOMPARE(table->index(r, 1).data(Qt::DecorationRole).isValid(), false);
    }
    // The version the reader was found with survives; the subnet bits from its configuration do
    // not. The MAC still shown afterwards proves that the row stayed selected and only its
    // configuration went.
    QCOMPARE(table->index(1, 2).data().toString(), QString::fromUtf8(kReaders[1].version));
    QTRY_COMPARE(Text(IDC_CUR_SUBNET_BITS), QString());
    QCOMPARE(Text(IDC_CUR_MAC), QString::fromUtf8(kReaders[1].mac));
  }

  // The question before a set: Yes sends, No and Escape do not.
  void aQuestionIsAnsweredNoUnlessYesIsClicked() {
    Open();
    // Removes the handler set by Open(), so Confirm() brings up a real QMessageBox for the timer
    // to answer.
    dlg_->frontEnd().SetMessageBoxHandlerForTesting({});
    struct Case {
      QMessageBox::StandardButton press;  // NoButton: Escape
      bool answer;
    };
    for (const Case c : {Case{QMessageBox::Yes, true}, Case{QMessageBox::No, false},
                         Case{QMessageBox::NoButton, false}}) {
      QTimer answer;
      QObject::connect(&answer, &QTimer::timeout, [&] {
        // Null until the box is up, so earlier ticks do nothing.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // With No as the default button, pressing Enter without reading does not send anything.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QCOMPARE(box->text(), QStringLiteral("Set it anyway?"));
        if (c.press == QMessageBox::NoButton) {
          QTest::keyClick(box, Qt::Key_Escape);
        } else {
          box->button(c.press)->click();
        }
      });
      answer.start(10);
      // The box runs its own event loop, where the timer answers it.
      const bool said = dlg_->frontEnd().Confirm("Set it anyway?", "Address In Use");
      QCOMPARE(said, c.answer);
    }
  }

  void filterNarrowsTheList() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    Open();
    AddReaders();
    // Typed key by key, so the filter passes through each shorter text before the list is
    // compared.
    QTest::keyClicks(Get<QLineEdit>(IDC_READER_FILTER), filter);
    QCOMPARE(ShownAddresses(), expected);
    if (expected.isEmpty()) return;
    // A click on the last row shown chooses that reader, in the table's numbering.
    Click(static_cast<int>(expected.size()) - 1);
    const int source = Readers()->SourceRow(static_cast<int>(expected.size()) - 1);
    QCOMPARE(Readers()->Table()->Text(source, 0), expected.last());
    ExpectShown(source);
  }

  void filteringAwayTheShownReaderEmptiesTheGroup() {
    Open();
    AddReaders();
    Click(2);  // 9.1.1.1
    ExpectShown(2);
    // Keeps table rows 0, 1 and 4. The selected row 2 drops out of the view, and the group must
    // not go on offering a reader the user can no longer see.
    QTest::keyClicks(Get<QLineEdit>(IDC_READER_FILTER), "10.0.0");
    QCOMPARE(ShownAddresses().size(), 3);
    ExpectNothingShown();
    // Rows found while a filter is set go into the table and, if they match, the view.
    DeviceEntry late;
    late.SenderIpText = "10.0.0.7";
    QCOMPARE(Table().AppendIfNew(late), std::optional<int>(kReaderCount));
    dlg_->frontEnd().ReaderFound(kReaderCount, late);
    dlg_->frontEnd().Flush();
    QCOMPARE(Readers()->Table()->rowCount(), kReaderCount + 1);
    QCOMPARE(ShownAddresses().size(), 4);
    Get<QLineEdit>(IDC_READER_FILTER)->clear();
    QCOMPARE(ShownAddresses().size(), kReaderCount + 1);
  }

  // --- Copy and export --------------------------------------------------

  void copyTakesTheSelectedRowsInViewOrder_data() {
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("selectViewRows");
    QTest::addColumn<QString>("expected");
    const QString head = QStringLiteral("IP Address\tID\tVersion\tMAC Addr\r\n");
    // The selected rows are given as view positions. In the last case row 1 is clicked before row
    // 0, yet the text comes out in view order, so the order of clicking has no effect.
    QTest::newRow("one row") << -1 << "" << QList<int>{1}
                             << head + "10.0.0.10\tQM\tV2.1\t02-51-4D-00-00-0B\r\n";
    QTest::newRow("sorted, two rows") << 0 << "" << QList<int>{0, 4}
                                      << head + "9.1.1.1\tRX\tV1.0.4\tAA-BB-CC-00-00-03\r\n" +
                                             "192.168.1.2\tQM\tV1.2\t02-51-4D-00-00-04\r\n";
    QTest::newRow("filtered, all shown") << 0 << "aa-bb" << QList<int>{1, 0}
                                         << head + "9.1.1.1\tRX\tV1.0.4\tAA-BB-CC-00-00-03\r\n" +
                                                "10.0.0.100\trx7\tV2.0\taa-bb-cc-00-00-05\r\n";
  }
  void copyTakesTheSelectedRowsInViewOrder() {
    QFETCH(int, sortColumn);
    QFETCH(QString, filter);
    QFETCH(QList<int>, selectViewRows);
    QFETCH(QString, expected);
    Open();
    AddReaders();
    Readers()->sortByColumn(sortColumn, Qt::AscendingOrder);
    Get<QLineEdit>(IDC_READER_FILTER)->setText(filter);
    // Ctrl+click adds to the selection where a plain click would replace it, so the loop ends with
    // all listed rows selected.
    for (int row : selectViewRows) Click(row, Qt::ControlModifier);

    // Emptied before each copy, so text left from the previous one cannot make the comparison
    // pass.
    QGuiApplication::clipboard()->clear();
    Readers()->setFocus();
    QTest::keyClick(Readers(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);

    // The list's menu copies the same.
    QGuiApplication::clipboard()->clear();
    WithMenus(
        [&] { emit Readers()->customContextMenuRequested(RowCenter(selectViewRows.first())); },
        [&](QMenu* menu) {
          for (QAction* a : menu->actions()) {
            if (a->text() == QStringLiteral("&Copy")) a->trigger();
          }
        });
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
  }

  void csvFields_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "10.0.0.9"
                           << "10.0.0.9";
    QTest::newRow("empty") << ""
                           << "";
    // A comma, a quote or either line-break character puts the whole field in quotes, and quotes
    // inside it are doubled: say "hi" becomes "say ""hi""". Other text, non-ASCII included, is
    // passed through unchanged.
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote doubled") << "say \"hi\""
                                   << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
    QTest::newRow("not ASCII") << QStringLiteral("Lesegerät") << QStringLiteral("Lesegerät");
  }
  void csvFields() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(QString::fromStdString(CsvField(text.toStdString())), field);
  }

  // The export is the tool's one reader list, the file quillmere-cli apply
  // takes back as a plan.
  void exportWritesEveryReaderWithItsConfiguration() {
    Open();
    // Four readers, so that the odd one below takes row 4 and the address of the fifth fixture
    // reader is still free.
    AddReaders(4);
    // Texts that need quoting, and one that is not ASCII.
    DeviceEntry odd;
    odd.SenderIpText = "10.0.0.100";
    odd.IdText = "@Q,M";  // a spreadsheet would take it for a formula
    odd.VersionText = "V\"2\"";
    odd.MacText = "AA-BB";
    odd.ConfigIpText = "10.0.0.100";
    odd.ConfigGatewayText = "";
    odd.ConfigSubnetBits = 24;
    odd.ConfigAutoIp = true;
    odd.ConfigBootP = true;
    odd.ExtendedVersionText = "Lesegerät 2";
    QCOMPARE(Table().AppendIfNew(odd), std::optional<int>(4));
    dlg_->frontEnd().ReaderFound(4, odd);
    dlg_->frontEnd().ReaderUpdated(4, odd, ReaderChange::ExtendedVersion);
    // Sorted and filtered views still export every row, as found.
    Readers()->sortByColumn(0, Qt::DescendingOrder);
    Get<QLineEdit>(IDC_READER_FILTER)->setText(QStringLiteral("QM"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("readers.csv");
    SetExportFileChooserForTesting([&](QWidget*) { return std::optional(path); });
    dlg_->action(ID_FILE_EXPORT_READERS)->trigger();
    QVERIFY(boxes_.empty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A reader without a configuration has its fields from ip to bootp left empty, which is
    // different from the 0 written for a setting known to be off. The ID "@Q,M" gets an apostrophe
    // in front and, because of its comma, quotes around it.
    const QByteArray expected =
        QStringLiteral(
            "adapter,address,id,version,extended_version,mac,ip,subnet_bits,gateway,autoip,"
            "dhcp,bootp,shared_address,shared_mac,found_by\r\n"
            ",10.0.0.9,QM,V1.0.4,,02-51-4D-00-00-01,,,,,,,0,0,broadcast\r\n"
            ",10.0.0.10,QM,V2.1,,02-51-4D-00-00-0B,172.16.0.1,17,172.16.0.254,0,0,0,0,0,broadcast\r\n"
            ",9.1.1.1,RX,V1.0.4,,AA-BB-CC-00-00-03,,,,,,,0,0,broadcast\r\n"
            ",192.168.1.2,QM,V1.2,,02-51-4D-00-00-04,172.16.0.3,19,172.16.0.254,0,1,0,0,0,broadcast\r\n"
            ",10.0.0.100,\"'@Q,M\",\"V\"\"2\"\"\",Lesegerät 2,AA-BB,10.0.0.100,24,,1,0,1,0,0,"
            "broadcast\r\n")
            .toUtf8();
    QCOMPARE(file.readAll(), expected);
    // quillmere-cli apply reads it back. Only the two records no reader could
    // send are refused: DHCP ticked beside a static address (line 5), and the
    // MAC "AA-BB" (line 6).
    const cli::Plan plan = cli::ParsePlan(std::string(expected.constData(), expected.size()));
    QCOMPARE(plan.rows.size(), std::size_t{5});
    for (const cli::PlanError& error : plan.errors) QVERIFY(error.line == 5 || error.line == 6);
    // Rows 0 and 2 carry no configuration at all and are accepted all the same.
    QVERIFY(plan.rows[0].valid && plan.rows[1].valid && plan.rows[2].valid);
    QCOMPARE(plan.rows[1].mac, std::string("02-51-4D-00-00-0B"));
    QCOMPARE(plan.rows[1].fields.ip, std::string("172.16.0.1"));

    // Cancelling the dialog writes nothing.
    SetExportFileChooserForTesting([&](QWidget*) { return std::optional<QString>(); });
    // The first export's file has to go first, or the check that nothing was written would find
    // it.
    QVERIFY(QFile::remove(path));
    dlg_->action(ID_FILE_EXPORT_READERS)->trigger();
    QVERIFY(!QFile::exists(path));
    QVERIFY(boxes_.empty());
  }

  void exportToAnUnwritablePlaceSaysSo() {
    Open();
    AddReaders(2);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder does not exist, so opening the file for writing fails whatever rights the test
    // runs with.
    const QString path = dir.filePath("no such folder/readers.csv");
    SetExportFileChooserForTesting([&](QWidget*) { return std::optional(path); });
    dlg_->action(ID_FILE_EXPORT_READERS)->trigger();
    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].caption, std::string("Export Reader List"));
    QVERIFY(boxes_[0].icon == MessageIcon::Error);
    // The message must start with this text and name the file; the way the folder part is written
    // is left open.
    QVERIFY2(boxes_[0].text.find("Could not write the reader list to ") == 0,
             boxes_[0].text.c_str());
    QVERIFY(boxes_[0].text.find("readers.csv") != std::string::npos);
    QVERIFY(!QFile::exists(path));
  }

  // --- Whole values and names -------------------------------------------

  void cellsTellTheirWholeTextAndEditsTheirNames() {
    Open();
    AddReaders();
    QAbstractItemModel* model = Readers()->model();
    for (int column = 0; column < 4; ++column) {
      const QModelIndex cell = model->index(0, column);
      // A column can be too narrow for its text, so the tool tip has to repeat the cell in full.
      QCOMPARE(cell.data(Qt::ToolTipRole).toString(), cell.data(Qt::DisplayRole).toString());
    }
    // These are the names assistive tools read out. The "New" in front is what tells an edit for a
    // new value from the one showing the current value.
    const std::pair<int, const char*> names[] = {{IDC_CUR_MAC, "MAC Address"},
                                                 {IDC_CUR_IP, "IP Address"},
                                                 {IDC_CUR_GATEWAY, "Gateway"},
                                                 {IDC_CUR_SUBNET_BITS, "# Subnet Bits"},
                                                 {IDC_NEW_IP, "New IP Address"},
                                                 {IDC_NEW_GATEWAY, "New Gateway"},
                                                 {IDC_NEW_SUBNET_BITS, "New # Subnet Bits"},
                                                 {IDC_READER_FILTER, "Filter readers"}};
    for (const auto& [id, name] : names) {
      QCOMPARE(dlg_->control(id)->accessibleName(), QString::fromUtf8(name));
    }
  }

  // --- The activity list ------------------------------------------------

  void rightClickKeepsTheActivitySelectionAndCtrlCCopiesIt() {
    Open();
    for (const char* line : {"first", "second", "third", "fourth"}) {
      PostActivityText(dlg_->frontEnd(), line);
    }
    auto* activity = Get<ActivityListBox>(IDC_ACTIVITY_LIST);
    // Waits because posted text may arrive later through the event loop. The exact count also
    // shows that the list had no lines of its own at the start.
    QTRY_COMPARE(activity->count(), 4);
    auto rowCenter = [&](int row) {
      return activity->visualRect(activity->model()->index(row, 0)).center();
    };
    QTest::mouseClick(activity->viewport(), Qt::LeftButton, {}, rowCenter(0));
    QTest::mouseClick(activity->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCenter(2));
    QCOMPARE(activity->SelectedRows(), std::vector<int>({0, 2}));

    QStringList seen;
    // Row 3 is not selected, so a right click that selected what it hit would change the {0, 2}
    // checked next.
    WithMenus([&] { QTest::mouseClick(activity->viewport(), Qt::RightButton, {}, rowCenter(3)); },
              [&](QMenu* menu) {
                for (QAction* a : menu->actions()) seen << a->text();
              });
    QCOMPARE(activity->SelectedRows(), std::vector<int>({0, 2}));

    QGuiApplication::clipboard()->clear();
    activity->setFocus();
    QTest::keyClick(activity, Qt::Key_C, Qt::ControlModifier);
    // Only the selected lines are copied, top to bottom, each ended by a carriage return and line
    // feed, including the last.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first\r\nthird\r\n"));
  }

  void logFileDialogShowsFilesWithoutADot() {
    Open();
    // With no chooser set, the command opens its real file dialog, which the timer below reads and
    // dismisses.
    SetLogFileChooserForTesting({});
    QStringList filters;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      // Read before reject(), as the dialog may not outlive the command that opened it.
      filters = dialog->nameFilters();
      dialog->reject();
    });
    poll.start(10);
    dlg_->action(ID_HELP_MESSAGE_LOGGING)->trigger();
    poll.stop();
    // The second filter is "*" because Qt's own matching of "*.*" demands a dot and would hide
    // files named without one. Rejecting the dialog must also leave logging off.
    QCOMPARE(filters, QStringList({"Message Log File (*.log)", "All Files (*)"}));
    QVERIFY(!dlg_->service().Log().enabled());
  }

  // The frame's lines stay out of the current-parameter edits: an edit draws
  // no background of its own, so a line behind it would show through.
  void groupFrameStaysClearOfTheEdits() {
    Open();
    QGroupBox* current = nullptr;
    for (QGroupBox* group : dlg_->findChildren<QGroupBox*>()) {
      if (group->title() == QStringLiteral("Curent Network Parameters")) current = group;
    }
    QVERIFY(current);
    // The group's and the edits' geometries are compared as having one parent, so the edits are
    // not children of the group and do not appear in this picture. It shows just what the group
    // itself draws, including any line that would run behind an edit.
    const QImage image = current->grab().toImage();
    // Low in the frame, where nothing is drawn.
    const QRgb background = image.pixel(current->width() / 2, current->height() - 6);
    for (int id : {IDC_CUR_MAC, IDC_CUR_IP, IDC_CUR_GATEWAY, IDC_CUR_SUBNET_BITS}) {
      QWidget* edit = dlg_->control(id);
      QVERIFY(current->geometry().contains(edit->geometry()));
      // Inside the edit's own border, in the group's coordinates.
      const QRect inside = edit->geometry().translated(-current->pos()).adjusted(3, 3, -3, -3);
      for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
          // The match is exact, so a single pixel of another colour fails the test; the message
          // names the edit and the position.
          QVERIFY2(image.pixel(x, y) == background,
                   qPrintable(QStringLiteral("%1 at %2,%3").arg(edit->objectName()).arg(x).arg(y)));
        }
      }
    }
  }
};

// Supplies main() with a QApplication and runs the private slots. The .moc include after it is
// needed because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ReaderListTest)
#include "reader_list_test.moc"
