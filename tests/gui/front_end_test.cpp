// The Qt front end over the real main window on the offscreen platform: what
// each call does to the controls, that a worker's burst goes in as a few
// batches in order, that an operation's end (and its box) comes after what
// was told before it, and that closing drops what is still queued.
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/trace.h"
#include "before_first_wake_up.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/main_window.h"
#include "gui/qt_front_end.h"

using namespace qm;
using qm::test::BeforeFirstWakeUp;
using qm::test::WakeUpCounter;

namespace {

struct Box {
  std::string text;
  std::string caption;
  MessageIcon icon;
  int linesShown;    // activity lines in the list when the box came
  QString lastLine;  // the newest of them
  int readersShown;  // reader rows then
};

std::optional<std::vector<AdapterInfo>> NoAdapters() { return std::vector<AdapterInfo>{}; }

std::string Address(int i) {
  return "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." +
         std::to_string(i % 256);
}

DeviceEntry Reader(int i) {
  DeviceEntry entry;
  entry.SenderIpText = Address(i);
  entry.IdText = "QM";
  entry.VersionText = "V1.0.4";
  char mac[32];
  std::snprintf(mac, sizeof mac, "02-51-4D-00-%02X-%02X", (i >> 8) & 0xFF, i & 0xFF);
  entry.MacText = mac;
  return entry;
}

// Delivers every event already posted to the window's thread (wake-ups
// included), but fires no timer: a batch due only by its frame timer stays due.
void DeliverPostedEvents() { QCoreApplication::sendPostedEvents(); }

constexpr int kNewParameterControls[] = {IDC_SET_CONFIG,      IDC_NEW_IP,       IDC_NEW_GATEWAY,
                                         IDC_NEW_SUBNET_BITS, IDC_NEW_AUTOIP,   IDC_NEW_BOOTP,
                                         IDC_NEW_DHCP,        IDC_CLEAR_GATEWAY};

}  // namespace

class FrontEndTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> dlg_;
  std::vector<Box> boxes_;

  void Open() {
    dlg_ = std::make_unique<MainWindow>(NoAdapters);
    RecordBoxes();
    dlg_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg_.get()));
  }

  void RecordBoxes() {
    dlg_->frontEnd().SetMessageBoxHandlerForTesting([this](std::string text, std::string caption,
                                                           MessageIcon icon) {
      auto* activity = Activity();
      boxes_.push_back({std::move(text), std::move(caption), icon, activity->count(),
                        activity->count() > 0 ? activity->line(activity->count() - 1) : QString(),
                        Readers()->rowCount()});
    });
  }

  QtFrontEnd& Ui() { return dlg_->frontEnd(); }

  template <typename T>
  T* Get(int id) {
    auto* widget = qobject_cast<T*>(dlg_->control(id));
    if (!widget) qFatal("control %d missing or of another kind", id);
    return widget;
  }

  ActivityListBox* Activity() { return Get<ActivityListBox>(IDC_ACTIVITY_LIST); }
  ReportTableModel* Readers() { return Get<ReportListView>(IDC_DEVICE_LIST)->Table(); }
  QString Text(int id) { return Get<QLineEdit>(id)->text(); }
  bool Checked(int id) { return Get<QCheckBox>(id)->isChecked(); }

 private slots:
  void init() { boxes_.clear(); }
  void cleanup() { dlg_.reset(); }

  // A worker never waits for the window: its whole burst is queued before
  // the window's thread has looked. The frames then take it in a few
  // batches, each one insertion per list.
  void burstFromAWorkerNeverWaits() {
    Open();
    QSignalSpy readerInserts(Readers(), &QAbstractItemModel::rowsInserted);
    QSignalSpy lineInserts(Activity()->model(), &QAbstractItemModel::rowsInserted);
    const int batches = Ui().BatchCount();
    std::thread worker([this] {
      Ui().ReadersCleared();
      for (int i = 0; i < 5000; ++i) {
        Ui().ActivityLine("Received Firmware Response from " + Address(i));
        Ui().ReaderFound(i, Reader(i));
      }
    });
    worker.join();
    QCOMPARE(Readers()->rowCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Readers()->rowCount(), 5000, 30000);
    const int used = Ui().BatchCount() - batches;
    const int most =
        static_cast<int>((10001 + QtFrontEnd::kMinFrameEvents - 1) / QtFrontEnd::kMinFrameEvents);
    QVERIFY2(used <= most, qPrintable(QString::number(used)));
    QVERIFY(readerInserts.size() <= used);
    QVERIFY(lineInserts.size() <= used);
    QCOMPARE(Activity()->count(), 5000);
    for (int i = 0; i < 5000; ++i) {
      const QString address = QString::fromStdString(Address(i));
      QCOMPARE(Readers()->Text(i, 0), address);
      QCOMPARE(Activity()->line(i), QStringLiteral("Received Firmware Response from ") + address);
    }
  }

  // Flush takes in everything queued as one batch.
  void flushTakesEverythingAsOneBatch() {
    Open();
    QSignalSpy readerInserts(Readers(), &QAbstractItemModel::rowsInserted);
    QSignalSpy lineInserts(Activity()->model(), &QAbstractItemModel::rowsInserted);
    const int batches = Ui().BatchCount();
    std::thread worker([this] {
      for (int i = 0; i < 3000; ++i) {
        Ui().ActivityLine("line " + std::to_string(i));
        Ui().ReaderFound(i, Reader(i));
      }
    });
    worker.join();
    Ui().Flush();
    QCOMPARE(Ui().BatchCount(), batches + 1);
    QCOMPARE(readerInserts.size(), 1);
    QCOMPARE(lineInserts.size(), 1);
    QCOMPARE(Readers()->rowCount(), 3000);
    QCOMPARE(Activity()->line(2999), QStringLiteral("line 2999"));
    QVERIFY(!Ui().BatchScheduled());
  }

  // The same while the window's thread keeps drawing: a few batches, every
  // row and line there and in order, and no timer left once all is in.
  void burstWhileTheWindowRunsGoesInAsFewBatches() {
    Open();
    QSignalSpy readerInserts(Readers(), &QAbstractItemModel::rowsInserted);
    QSignalSpy lineInserts(Activity()->model(), &QAbstractItemModel::rowsInserted);
    // The batch each insertion came in: no list gets two in one batch.
    std::vector<int> readerBatches;
    std::vector<int> lineBatches;
    connect(Readers(), &QAbstractItemModel::rowsInserted, this,
            [&] { readerBatches.push_back(Ui().BatchCount()); });
    connect(Activity()->model(), &QAbstractItemModel::rowsInserted, this,
            [&] { lineBatches.push_back(Ui().BatchCount()); });
    const int before = Ui().BatchCount();
    std::atomic<bool> done{false};
    std::thread worker([&] {
      Ui().ReadersCleared();
      for (int i = 0; i < 5000; ++i) {
        Ui().ActivityLine("Received Firmware Response from " + Address(i));
        Ui().ReaderFound(i, Reader(i));
        DeviceEntry updated = Reader(i);
        updated.ExtendedVersionText = "V2." + std::to_string(i);
        Ui().ReaderUpdated(i, updated, ReaderChange::ExtendedVersion);
      }
      Ui().ActivityLine("...Finished. Found 5000 devices\n");
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load() && Activity()->count() == 5001, 30000);
    worker.join();
    QCOMPARE(Readers()->rowCount(), 5000);
    // However the frames fell, each batch put its rows and its lines in as
    // one insertion per list, right after the previous one.
    const int used = Ui().BatchCount() - before;
    QVERIFY(readerInserts.size() <= used);
    QVERIFY(lineInserts.size() <= used);
    for (const std::vector<int>* batches : {&readerBatches, &lineBatches}) {
      for (std::size_t i = 1; i < batches->size(); ++i) QVERIFY((*batches)[i - 1] < (*batches)[i]);
    }
    for (const QSignalSpy* inserts : {&readerInserts, &lineInserts}) {
      int previousLast = -1;
      for (const QList<QVariant>& insert : *inserts) {
        QCOMPARE(insert.at(1).toInt(), previousLast + 1);
        previousLast = insert.at(2).toInt();
      }
    }
    for (int i = 0; i < 5000; ++i) {
      const QString address = QString::fromStdString(Address(i));
      QCOMPARE(Readers()->Text(i, 0), address);
      QCOMPARE(Readers()->Text(i, 2), QStringLiteral("V2.%1").arg(i));
      QCOMPARE(Activity()->line(i), QStringLiteral("Received Firmware Response from ") + address);
    }
    QCOMPARE(Activity()->line(5000), QStringLiteral("...Finished. Found 5000 devices\n"));
    // Idle: no batch is due, and a wake-up still on its way starts none.
    QVERIFY(!Ui().BatchScheduled());
    const int settled = Ui().BatchCount();
    DeliverPostedEvents();
    QCOMPARE(Ui().BatchCount(), settled);
    QVERIFY(!Ui().BatchScheduled());
  }

  // Lines that trickle in while the window runs go in whole and in order, a
  // batch at a time; whatever a worker tells while the window's thread is
  // busy goes in with the next frame as one insertion.
  void tricklingLinesGoInAsBatchesInOrder() {
    Open();
    QSignalSpy lineInserts(Activity()->model(), &QAbstractItemModel::rowsInserted);
    std::vector<int> batchOf;  // the batch each insertion came in
    std::atomic<int> posted{0};
    std::atomic<bool> firstIn{false};
    std::atomic<bool> gaveUp{false};
    // Waits (bounded, so that a fault fails instead of hanging) until done.
    auto waitFor = [&gaveUp](const std::function<bool()>& done) {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
          gaveUp = true;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    connect(Activity()->model(), &QAbstractItemModel::rowsInserted, this, [&] {
      batchOf.push_back(Ui().BatchCount());
      if (firstIn) return;
      // The first batch keeps the window's thread busy until the worker has
      // told half its lines.
      firstIn = true;
      waitFor([&] { return posted.load() >= 150; });
    });
    std::atomic<bool> done{false};
    std::thread worker([&] {
      // The first line alone, so that the first batch holds it alone.
      Ui().ActivityLine("line 0");
      ++posted;
      waitFor([&] { return firstIn.load(); });
      for (int i = 1; i < 300; ++i) {
        Ui().ActivityLine("line " + std::to_string(i));
        ++posted;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load() && Activity()->count() == 300, 30000);
    worker.join();
    QVERIFY2(!gaveUp, "the worker and the window's thread never met");
    for (int i = 0; i < 300; ++i) QCOMPARE(Activity()->line(i), QStringLiteral("line %1").arg(i));
    // Each insertion in a batch of its own, right after the one before.
    QCOMPARE(std::size_t(lineInserts.size()), batchOf.size());
    int previousLast = -1;
    for (int i = 0; i < lineInserts.size(); ++i) {
      if (i > 0) QVERIFY(batchOf[i - 1] < batchOf[i]);
      QCOMPARE(lineInserts[i].at(1).toInt(), previousLast + 1);
      previousLast = lineInserts[i].at(2).toInt();
    }
    QCOMPARE(previousLast, 299);
    // The first batch held the first line; the lines told while it held the
    // window's thread went in together with the next one.
    QVERIFY(lineInserts.size() >= 2);
    QCOMPARE(lineInserts[0].at(2).toInt(), 0);
    QVERIFY2(
        lineInserts[1].at(2).toInt() >= 149,
        qPrintable(
            QStringLiteral("the second batch ended at line %1").arg(lineInserts[1].at(2).toInt())));
  }

  // A call on the window's thread puts what is queued in first.
  void callOnTheWindowsThreadComesAfterQueuedOnes() {
    Open();
    std::thread worker([this] {
      Ui().ReadersCleared();
      for (int i = 0; i < 3; ++i) Ui().ActivityLine("queued " + std::to_string(i));
    });
    worker.join();
    QCOMPARE(Activity()->count(), 0);
    Ui().ActivityLine("direct");
    QCOMPARE(Activity()->count(), 4);
    QCOMPARE(Activity()->line(0), QStringLiteral("queued 0"));
    QCOMPARE(Activity()->line(3), QStringLiteral("direct"));

    Get<QLineEdit>(IDC_NEW_IP)->setText(QStringLiteral("typed"));
    std::thread clearer([this] { Ui().ReadersCleared(); });
    clearer.join();
    CurrentParameters shown;
    shown.ip = "10.0.0.9";
    Ui().CurrentParametersShown(shown);
    QCOMPARE(Text(IDC_CUR_IP), QStringLiteral("10.0.0.9"));
    QCOMPARE(Text(IDC_NEW_IP), QString());
    QVERIFY(Get<QPushButton>(IDC_SET_CONFIG)->isEnabled());
  }

  // An operation's end runs after every line told before it, before any
  // told after it, and outside any batch; the worker that posts it does not
  // wait. A box it shows applies what is queued first, as any call on the
  // window's thread does.
  void completionComesAfterEarlierLines() {
    Open();
    bool insideBatch = true;
    int linesAtTheEnd = -1;
    std::thread worker([&] {
      Ui().ActivityLine("one");
      Ui().ReaderFound(0, Reader(0));
      Ui().ActivityLine("two");
      Ui().PostCompletion([&] {
        insideBatch = Ui().Applying();
        linesAtTheEnd = Activity()->count();
        Ui().ShowMessage("Bind failed", "Error", MessageIcon::Error);
      });
      Ui().ActivityLine("after");
    });
    worker.join();
    QVERIFY(boxes_.empty());
    // A flush takes the lines before the end, never the end itself.
    Ui().Flush();
    QCOMPARE(Activity()->count(), 2);
    QVERIFY(boxes_.empty());
    QTRY_COMPARE_WITH_TIMEOUT(Activity()->count(), 3, 30000);
    QCOMPARE(boxes_.size(), std::size_t{1});
    QVERIFY(!insideBatch);
    QCOMPARE(linesAtTheEnd, 2);
    QCOMPARE(boxes_[0].text, std::string("Bind failed"));
    QCOMPARE(boxes_[0].caption, std::string("Error"));
    QVERIFY(boxes_[0].icon == MessageIcon::Error);
    QCOMPARE(boxes_[0].linesShown, 3);
    QCOMPARE(boxes_[0].lastLine, QStringLiteral("after"));
    QCOMPARE(boxes_[0].readersShown, 1);
    QCOMPARE(Activity()->line(1), QStringLiteral("two"));
  }

  // The same with the real box: the lines are in the list while it is open,
  // and it shows the ordinary pointer over a running operation.
  void realBoxComesAfterEarlierLines() {
    Open();
    Ui().SetMessageBoxHandlerForTesting({});
    int linesWhileOpen = -1;
    bool cursorWhileOpen = true;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      poll.stop();
      linesWhileOpen = Activity()->count();
      cursorWhileOpen = QApplication::overrideCursor() != nullptr;
      box->accept();
    });
    poll.start(10);
    Ui().Busy();
    QVERIFY(QApplication::overrideCursor());
    std::atomic<bool> ended{false};
    std::thread worker([&] {
      for (int i = 0; i < 100; ++i) Ui().ActivityLine("before " + std::to_string(i));
      Ui().PostCompletion([&] {
        Ui().ShowMessage("Create socket failed", "Error", MessageIcon::Error);
        Ui().Idle(Operation::FindDevices, FocusMode::DefaultButton);
        ended = true;
      });
    });
    worker.join();
    QTRY_VERIFY_WITH_TIMEOUT(ended.load(), 20000);
    QCOMPARE(linesWhileOpen, 100);
    QVERIFY(!cursorWhileOpen);
    QCOMPARE(Ui().WaitCursorDepth(), 0);
    QVERIFY(!QApplication::overrideCursor());
  }

  // Closing while an operation's box is open closes the box; an end still
  // queued behind it never runs, nor does anything told later.
  void shutdownClosesTheBoxAndDropsWhatIsQueued() {
    Open();
    Ui().SetMessageBoxHandlerForTesting({});
    bool returnedFromTheBox = false;
    bool laterEndRan = false;
    WakeUpCounter wakeUps;
    int wakeUpsBeforeTheLateEnd = -1;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      if (!qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
      poll.stop();
      wakeUpsBeforeTheLateEnd = wakeUps.count();
      std::thread late([this, &laterEndRan] {
        Ui().ActivityLine("queued behind the box");
        Ui().PostCompletion([&laterEndRan] { laterEndRan = true; });
      });
      late.join();
      Ui().Shutdown();
    });
    poll.start(10);
    std::thread worker([&] {
      Ui().PostCompletion([&] {
        Ui().ShowMessage("Bind failed", "Error", MessageIcon::Error);
        returnedFromTheBox = true;
      });
    });
    worker.join();
    QTRY_VERIFY_WITH_TIMEOUT(returnedFromTheBox, 20000);
    QVERIFY(Ui().IsShutDown());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The wake-up the late end asked for has been served, and it started no
    // batch: nothing is left that could still run the end or show the line.
    DeliverPostedEvents();
    QVERIFY(wakeUpsBeforeTheLateEnd >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(wakeUps.count() > wakeUpsBeforeTheLateEnd, 20000);
    QVERIFY(!Ui().BatchScheduled());
    QVERIFY(!laterEndRan);
    QCOMPARE(Activity()->count(), 0);
  }

  // An end posted but not yet run when the window's thread shuts the front
  // end down never runs; later calls from any thread do nothing.
  void shutdownBeforeTheWakeUpDropsTheEnd() {
    Open();
    bool ran = false;
    BeforeFirstWakeUp atWakeUp([this] { Ui().Shutdown(); });
    std::thread worker([&] {
      Ui().ActivityLine("told");
      Ui().PostCompletion([&ran] { ran = true; });
    });
    worker.join();
    QTRY_VERIFY2_WITH_TIMEOUT(atWakeUp.ran(), "the end never asked for the window", 30000);
    QVERIFY(Ui().IsShutDown());

    Ui().ActivityLine("ignored");
    Ui().Busy();
    QCOMPARE(Ui().WaitCursorDepth(), 0);
    Ui().CurrentParametersShown(CurrentParameters{"mac", "ignored", "", "", true, false, false});
    QCOMPARE(Text(IDC_CUR_IP), QString());
    QVERIFY(!Get<QPushButton>(IDC_SET_CONFIG)->isEnabled());
    std::thread late([this] {
      Ui().ActivityLine("ignored too");
      Ui().PostCompletion([] { qFatal("an end ran after the shutdown"); });
    });
    late.join();
    // Nothing was queued: no wake-up on its way starts a batch, none is due.
    DeliverPostedEvents();
    QVERIFY(!Ui().BatchScheduled());
    QVERIFY(!ran);
    QCOMPARE(Activity()->count(), 0);
    QVERIFY(boxes_.empty());
    QVERIFY(!QApplication::overrideCursor());
  }

  // The window reads the selection and the fields on its own thread; from
  // any other a read gets nothing and a box or a question is not shown.
  void readsOnTheWindowsThreadOnly() {
    Open();
    auto* readers = Get<ReportListView>(IDC_DEVICE_LIST);
    std::thread finder([this] {
      for (int i = 0; i < 5; ++i) Ui().ReaderFound(i, Reader(i));
    });
    finder.join();
    Get<QLineEdit>(IDC_NEW_IP)->setText(QStringLiteral("10.1.2.3"));
    Get<QLineEdit>(IDC_NEW_GATEWAY)->setText(QStringLiteral("10.1.2.1"));
    Get<QLineEdit>(IDC_NEW_SUBNET_BITS)->setText(QStringLiteral("24"));
    for (int id : {IDC_NEW_DHCP, IDC_NEW_BOOTP}) Get<QCheckBox>(id)->setChecked(true);
    // The rows still queued go in first, so they can be selected.
    Ui().Flush();
    auto select = [&](int row) {
      readers->selectionModel()->select(readers->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select(3);
    select(1);
    const std::optional<int> row = Ui().SelectedReaderRow();
    const NewParameterFields fields = Ui().NewParameters();
    QVERIFY(row.has_value());
    QCOMPARE(*row, 1);  // the first selected, not the last clicked
    QCOMPARE(fields.ip, std::string("10.1.2.3"));
    QCOMPARE(fields.gateway, std::string("10.1.2.1"));
    QCOMPARE(fields.subnetBits, std::string("24"));
    QVERIFY(!fields.autoIp);
    QVERIFY(fields.dhcp);
    QVERIFY(fields.bootP);
    QVERIFY(!fields.clearGateway);

    std::optional<int> workerRow = 5;
    NewParameterFields workerFields;
    workerFields.ip = "unset";
    bool workerAnswer = true;
    std::thread worker([&] {
      workerRow = Ui().SelectedReaderRow();
      workerFields = Ui().NewParameters();
      Ui().ShowMessage("never shown", "Error", MessageIcon::Error);
      workerAnswer = Ui().Confirm("never asked", "Address In Use");
    });
    worker.join();
    QVERIFY(!workerRow);
    QCOMPARE(workerFields.ip, std::string());
    QVERIFY(!workerAnswer);
    QVERIFY(boxes_.empty());

    readers->clearSelection();
    QVERIFY(!Ui().SelectedReaderRow());
  }

  void readerRowsAndUpdates() {
    Open();
    Ui().ReaderFound(0, Reader(0));
    Ui().ReaderFound(1, Reader(1));
    QCOMPARE(Readers()->rowCount(), 2);
    const QStringList expected = {"10.0.0.1", "QM", "V1.0.4", "02-51-4D-00-00-01"};
    for (int column = 0; column < 4; ++column)
      QCOMPARE(Readers()->Text(1, column), expected[column]);

    // An extended version replaces the version; a configuration leaves it.
    DeviceEntry extended = Reader(1);
    extended.ExtendedVersionText = "V1.0.4.77";
    Ui().ReaderUpdated(1, extended, ReaderChange::ExtendedVersion);
    QCOMPARE(Readers()->Text(1, 2), QStringLiteral("V1.0.4.77"));
    DeviceEntry configured = Reader(0);
    configured.ConfigIpText = "10.9.9.9";
    configured.ConfigSubnetBits = 8;
    Ui().ReaderUpdated(0, configured, ReaderChange::Configuration);
    QCOMPARE(Readers()->Text(0, 2), QStringLiteral("V1.0.4"));
    QCOMPARE(Readers()->Text(0, 0), QStringLiteral("10.0.0.0"));
    // An empty extended version replaces the version too.
    Ui().ReaderUpdated(0, Reader(0), ReaderChange::ExtendedVersion);
    QCOMPARE(Readers()->Text(0, 2), QString());

    // From a worker: a row and its update in one batch go in as one row;
    // updates of several rows are one change.
    QSignalSpy changes(Readers(), &QAbstractItemModel::dataChanged);
    std::thread worker([this] {
      Ui().ReaderFound(2, Reader(2));
      for (int i = 2; i >= 0; --i) {
        DeviceEntry entry = Reader(i);
        entry.ExtendedVersionText = "X" + std::to_string(i);
        Ui().ReaderUpdated(i, entry, ReaderChange::ExtendedVersion);
      }
    });
    worker.join();
    QTRY_COMPARE_WITH_TIMEOUT(Readers()->rowCount(), 3, 30000);
    for (int i = 0; i < 3; ++i) QCOMPARE(Readers()->Text(i, 2), QStringLiteral("X%1").arg(i));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes[0].at(0).toModelIndex().row(), 0);
    QCOMPARE(changes[0].at(1).toModelIndex().row(), 1);
    QCOMPARE(changes[0].at(0).toModelIndex().column(), 2);
    QCOMPARE(changes[0].at(1).toModelIndex().column(), 2);

    Ui().AdapterListed({"eth0 (Ethernet)", "192.168.1.5", true});
    auto* adapters = Get<ReportListView>(IDC_ADAPTER_LIST)->Table();
    QCOMPARE(adapters->Text(0, 0), QStringLiteral("eth0 (Ethernet)"));
    QCOMPARE(adapters->Text(0, 1), QStringLiteral("192.168.1.5"));
    Ui().AdaptersCleared();
    QCOMPARE(adapters->rowCount(), 0);
  }

  void currentParametersAndClearing() {
    Open();
    CurrentParameters shown{"02-51-4D-00-00-07", "10.0.0.7", "10.0.0.1", "8", true, false, true};
    Ui().CurrentParametersShown(shown);
    QCOMPARE(Text(IDC_CUR_MAC), QStringLiteral("02-51-4D-00-00-07"));
    QCOMPARE(Text(IDC_CUR_IP), QStringLiteral("10.0.0.7"));
    QCOMPARE(Text(IDC_CUR_GATEWAY), QStringLiteral("10.0.0.1"));
    QCOMPARE(Text(IDC_CUR_SUBNET_BITS), QStringLiteral("8"));
    QVERIFY(Checked(IDC_CUR_AUTOIP));
    QVERIFY(!Checked(IDC_CUR_DHCP));
    QVERIFY(Checked(IDC_CUR_BOOTP));
    for (int id : kNewParameterControls) QVERIFY(dlg_->control(id)->isEnabled());

    // A new search empties the group and the new fields and, with no reader
    // selected any more, turns the new-parameter controls off.
    Ui().ReaderFound(0, Reader(0));
    for (int id : {IDC_NEW_IP, IDC_NEW_GATEWAY, IDC_NEW_SUBNET_BITS}) {
      Get<QLineEdit>(id)->setText(QStringLiteral("typed"));
    }
    for (int id : {IDC_NEW_AUTOIP, IDC_NEW_DHCP, IDC_NEW_BOOTP, IDC_CLEAR_GATEWAY}) {
      Get<QCheckBox>(id)->setChecked(true);
    }
    Ui().ReadersCleared();
    QCOMPARE(Readers()->rowCount(), 0);
    // The columns keep their widths through the clear.
    const int widths[] = {100, 45, 65, 150};
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(Get<ReportListView>(IDC_DEVICE_LIST)->columnWidth(column), widths[column]);
    }
    for (int id : {IDC_CUR_MAC, IDC_CUR_IP, IDC_CUR_GATEWAY, IDC_CUR_SUBNET_BITS, IDC_NEW_IP,
                   IDC_NEW_GATEWAY, IDC_NEW_SUBNET_BITS}) {
      QCOMPARE(Text(id), QString());
    }
    for (int id : {IDC_CUR_AUTOIP, IDC_CUR_DHCP, IDC_CUR_BOOTP, IDC_NEW_AUTOIP, IDC_NEW_DHCP,
                   IDC_NEW_BOOTP, IDC_CLEAR_GATEWAY}) {
      QVERIFY(!Checked(id));
    }
    for (int id : kNewParameterControls) QVERIFY(!dlg_->control(id)->isEnabled());

    Ui().CurrentParametersShown(shown);
    for (int id : kNewParameterControls) QVERIFY(dlg_->control(id)->isEnabled());
    Ui().CurrentParametersShown(std::nullopt);
    QCOMPARE(Text(IDC_CUR_MAC), QString());
    QCOMPARE(Text(IDC_CUR_SUBNET_BITS), QString());
    QVERIFY(!Checked(IDC_CUR_AUTOIP));
    QVERIFY(!Checked(IDC_CUR_BOOTP));
    for (int id : kNewParameterControls) QVERIFY(!dlg_->control(id)->isEnabled());
  }

  void busyIdleAndTheFocus() {
    Open();
    Ui().OperationControlsEnabled(false);
    for (int id : kOperationControls) QVERIFY(!dlg_->control(id)->isEnabled());
    Ui().OperationControlsEnabled(true);
    for (int id : kOperationControls) QVERIFY(dlg_->control(id)->isEnabled());

    // The window's own: from another thread they change nothing.
    std::thread other([this] {
      Ui().Busy();
      Ui().OperationControlsEnabled(false);
    });
    other.join();
    DeliverPostedEvents();
    QCOMPARE(Ui().WaitCursorDepth(), 0);
    for (int id : kOperationControls) QVERIFY(dlg_->control(id)->isEnabled());

    Ui().Busy();
    QCOMPARE(Ui().WaitCursorDepth(), 1);
    for (int id : kOperationControls) QVERIFY(!dlg_->control(id)->isEnabled());
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Plain focus: the default button stays as it was.
    Ui().Idle(Operation::FindAdapters, FocusMode::Plain);
    QCOMPARE(Ui().WaitCursorDepth(), 0);
    QVERIFY(!QApplication::overrideCursor());
    for (int id : kOperationControls) QVERIFY(dlg_->control(id)->isEnabled());
    QCOMPARE(dlg_->focusWidget(), dlg_->control(IDC_FIND_ADAPTERS));
    QVERIFY(!Get<QPushButton>(IDC_FIND_ADAPTERS)->isDefault());

    // As the next dialog control: the button becomes the only default one.
    Ui().Busy();
    Ui().Idle(Operation::FindDevices, FocusMode::DefaultButton);
    QCOMPARE(dlg_->focusWidget(), dlg_->control(IDC_FIND_DEVICES));
    QVERIFY(Get<QPushButton>(IDC_FIND_DEVICES)->isDefault());
    Get<QPushButton>(IDC_SET_CONFIG)->setEnabled(true);
    Ui().Busy();
    Ui().Idle(Operation::SetConfiguration, FocusMode::DefaultButton);
    QCOMPARE(dlg_->focusWidget(), dlg_->control(IDC_SET_CONFIG));
    QVERIFY(Get<QPushButton>(IDC_SET_CONFIG)->isDefault());
    QVERIFY(!Get<QPushButton>(IDC_FIND_DEVICES)->isDefault());
    QVERIFY(!QApplication::overrideCursor());

    // No operation began after all: the controls come back, the focus stays.
    Ui().OperationControlsEnabled(false);
    Ui().Busy();
    Ui().NotBusy();
    for (int id : kOperationControls) QVERIFY(dlg_->control(id)->isEnabled());
    QCOMPARE(Ui().WaitCursorDepth(), 0);
    QVERIFY(!QApplication::overrideCursor());
  }
};

QTEST_MAIN(FrontEndTest)
#include "front_end_test.moc"
