// "Set Network Configuration" clicked in the real window against the reader
// simulator (inside a private network namespace): the request as the reader
// receives it, the boxes, questions and lines the window shows, and the
// readers listed by the search afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <arpa/inet.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "../support/hex.h"
#include "base/trace.h"
#include "engine/reader_service.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/main_window.h"
#include "gui/qt_front_end.h"
#include "protocol/codec.h"
#include "simulator.h"

using namespace qm;

namespace {

using Lines = std::vector<std::string>;
using ByteVector = std::vector<std::uint8_t>;

struct Box {
  std::string text;
  std::string caption;
  MessageIcon icon;
};

struct Question {
  std::string text;
  std::string caption;
};

std::mutex g_traceMutex;
Lines g_trace;

using test::FromHex;

std::string Dotted(const std::uint8_t* octets) {
  return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." +
         std::to_string(octets[2]) + "." + std::to_string(octets[3]);
}

// A reader that holds this static configuration.
sim::ReaderConfig Configured(sim::ReaderConfig reader, std::array<std::uint8_t, 4> address,
                             std::uint8_t bits, std::array<std::uint8_t, 4> gateway) {
  std::copy(address.begin(), address.end(), reader.record.begin());
  reader.record[6] = bits;
  std::copy(gateway.begin(), gateway.end(), reader.record.begin() + 12);
  return reader;
}

bool Has(const Lines& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Whether a line says the reader with this MAC took the change.
bool SaysTaken(const Lines& lines, const std::string& mac) {
  const std::string start = "Reader " + mac + " took the new configuration: ";
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.starts_with(start); });
}

}  // namespace

class WindowSetTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<sim::Simulator> simulator_;
  std::unique_ptr<MainWindow> dlg_;
  std::vector<Box> boxes_;
  std::vector<Question> questions_;
  bool yes_ = false;  // the answer to a question
  int linesBefore_ = 0;
  std::vector<int> heldPorts_;
  QTemporaryDir logFolder_;

  // The simulator with these readers, and the window listing them as the
  // user would before choosing one.
  void Start(sim::Options options) {
    const int readers = static_cast<int>(options.readers.size());
    simulator_ = std::make_unique<sim::Simulator>(std::move(options));
    QCOMPARE(simulator_->Start(), 0);
    dlg_ = std::make_unique<MainWindow>([] {
      return std::optional<std::vector<AdapterInfo>>(
          std::vector<AdapterInfo>{{"lo (loopback)", "127.0.0.1", false}});
    });
    dlg_->frontEnd().SetMessageBoxHandlerForTesting(
        [this](std::string text, std::string caption, MessageIcon icon) {
          boxes_.push_back({std::move(text), std::move(caption), icon});
        });
    dlg_->frontEnd().SetConfirmHandlerForTesting([this](std::string text, std::string caption) {
      questions_.push_back({std::move(text), std::move(caption)});
      return yes_;
    });
    // The real waits; the search ends once every reader is listed.
    ExchangeTiming timing;
    timing.expectedReaders = readers;
    dlg_->service().SetTiming(timing);
    dlg_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg_.get()));
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_ADAPTERS), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && Rows(IDC_ADAPTER_LIST) == 1, 20000);
    ClickRow(IDC_ADAPTER_LIST, 0);
    Search(readers);
  }

  // Find Reader Devices, and the window's state after it as the start of
  // what a test looks at.
  void Search(int readers) {
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_DEVICES), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && Rows(IDC_DEVICE_LIST) == readers, 30000);
    simulator_->ClearReceived();
    linesBefore_ = Activity()->count();
    boxes_.clear();
    questions_.clear();
    std::lock_guard lock(g_traceMutex);
    g_trace.clear();
  }

  template <typename T>
  T* Get(int id) {
    auto* widget = qobject_cast<T*>(dlg_->control(id));
    if (!widget) qFatal("control %d missing or of another kind", id);
    return widget;
  }

  ActivityListBox* Activity() { return Get<ActivityListBox>(IDC_ACTIVITY_LIST); }
  int Rows(int listId) { return Get<ReportListView>(listId)->model()->rowCount(); }

  bool Idle() {
    if (dlg_->RunningOperation()) return false;
    dlg_->frontEnd().Flush();
    return true;
  }

  void ClickRow(int listId, int row) {
    auto* list = Get<ReportListView>(listId);
    const QModelIndex index = list->model()->index(row, 0);
    QVERIFY(index.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  }

  // The user picks the reader with this MAC, fills in the new parameters
  // and clicks Set; returns once the window is idle again.
  void Set(const std::string& mac, const NewParameterFields& fields, bool yes = false) {
    auto* readers = Get<ReportListView>(IDC_DEVICE_LIST);
    int row = -1;
    for (int r = 0; r < Rows(IDC_DEVICE_LIST); ++r) {
      if (readers->model()->index(r, 3).data().toString() == QString::fromStdString(mac)) row = r;
    }
    QVERIFY2(row >= 0, mac.c_str());
    ClickRow(IDC_DEVICE_LIST, row);
    const std::pair<int, const std::string*> edits[] = {{IDC_NEW_IP, &fields.ip},
                                                        {IDC_NEW_GATEWAY, &fields.gateway},
                                                        {IDC_NEW_SUBNET_BITS, &fields.subnetBits}};
    for (const auto& [id, text] : edits) {
      Get<QLineEdit>(id)->clear();
      QTest::keyClicks(Get<QLineEdit>(id), QString::fromStdString(*text));
    }
    const std::pair<int, bool> boxes[] = {{IDC_NEW_AUTOIP, fields.autoIp},
                                          {IDC_NEW_DHCP, fields.dhcp},
                                          {IDC_NEW_BOOTP, fields.bootP},
                                          {IDC_CLEAR_GATEWAY, fields.clearGateway}};
    for (const auto& [id, checked] : boxes) {
      if (Get<QCheckBox>(id)->isChecked() != checked) Get<QCheckBox>(id)->click();
    }
    for (const auto& [id, checked] : boxes) QCOMPARE(Get<QCheckBox>(id)->isChecked(), checked);
    yes_ = yes;
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle(), 60000);
  }

  // The activity lines since the last search.
  Lines NewActivity() {
    Lines lines;
    for (int row = linesBefore_; row < Activity()->count(); ++row) {
      lines.push_back(Activity()->line(row).toStdString());
    }
    return lines;
  }

  std::vector<sim::Received> ReceivedOfType(std::uint8_t type) {
    std::vector<sim::Received> found;
    for (auto& d : simulator_->ReceivedDatagrams()) {
      if (d.bytes.size() > 3 && d.bytes[3] == type) found.push_back(d);
    }
    return found;
  }
  std::size_t SetRequests() { return ReceivedOfType(0xFC).size() + ReceivedOfType(0xFD).size(); }

  // What the reader's row holds in the service's table: what it reports.
  static void CompareConfiguration(const DeviceEntry& entry, const sim::ReaderConfig& reader) {
    QCOMPARE(entry.SenderIpText, reader.address);
    QCOMPARE(entry.ConfigIpText, Dotted(reader.record.data()));
    QCOMPARE(entry.ConfigSubnetBits, int(reader.record[6]));
    QCOMPARE(entry.ConfigGatewayText, Dotted(reader.record.data() + 12));
  }

  // A message log of this test function's own.
  std::string LogPath() {
    return logFolder_.filePath(QString::fromLatin1(QTest::currentTestFunction()) + ".log")
        .toStdString();
  }

  // The sent datagrams of the message log, without stamp, mark and CR LF.
  Lines SentInTheLog() {
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    Lines lines;
    std::string line;
    while (std::getline(all, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t mark = line.find("(->)");
      if (mark != std::string::npos) lines.push_back(line.substr(mark + 4));
    }
    return lines;
  }

  // Holds the tool's port on every address, without SO_REUSEADDR, so that
  // the exchange's bind must fail.
  void HoldLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    QVERIFY(fd >= 0);
    heldPorts_.push_back(fd);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(LocalPort);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  }

  static sim::Options With(std::vector<sim::ReaderConfig> readers) {
    sim::Options options;
    options.readers = std::move(readers);
    return options;
  }

 private slots:
  void initTestCase() {
    QVERIFY(logFolder_.isValid());
    SetTraceSinkForTesting([](std::string_view line) {
      std::lock_guard lock(g_traceMutex);
      g_trace.emplace_back(line);
    });
  }

  void cleanup() {
    dlg_.reset();
    simulator_.reset();
    for (int fd : heldPorts_) ::close(fd);
    heldPorts_.clear();
    boxes_.clear();
    questions_.clear();
  }

  void cleanupTestCase() { SetTraceSinkForTesting({}); }

  // Each failing check of the fields and of what is selected shows its box
  // with its caption, sends nothing, posts no line and hands the focus to
  // Set as the default button (to the reader list when no reader is left
  // selected); the fields stay as typed.
  void everyFailingCheckShowsItsBoxAndHandsTheFocusToSet() {
    Start(With(sim::MakeReaders(1)));
    // focus: the control that has the focus after the box; when it is Set,
    // Set is the default button.
    const auto expectBox = [this](const std::string& text, const std::string& caption,
                                  int focus = IDC_SET_CONFIG) {
      QCOMPARE(boxes_.size(), std::size_t{1});
      QCOMPARE(boxes_[0].text, text);
      QCOMPARE(boxes_[0].caption, caption);
      QVERIFY(boxes_[0].icon == MessageIcon::Error);
      QCOMPARE(SetRequests(), std::size_t{0});
      QVERIFY(!Has(NewActivity(), "Setting Network Configuration for 127.0.0.1"));
      QCOMPARE(dlg_->focusWidget(), dlg_->control(focus));
      if (focus == IDC_SET_CONFIG) QVERIFY(Get<QPushButton>(IDC_SET_CONFIG)->isDefault());
      boxes_.clear();
    };
    const std::string parameters = "Network Parameters";
    const std::string invalidAddress = "The IP Address is not valid";
    struct Case {
      NewParameterFields fields;
      std::string text;
    };
    const Case cases[] = {
        {{.ip = "10.0.0.9", .dhcp = true},
         "An IP Address cannot be specified if 'DHCP', 'BootP', or 'AutoIP' is selected"},
        {{}, "An IP Address must be specified if 'DHCP', 'BootP', or 'AutoIP' are not selected"},
        {{.ip = "10.0.0.300"}, invalidAddress},
        {{.ip = "10.0.0.9", .gateway = "10.0.0.1", .clearGateway = true},
         "'Clear Gateway' and a Gateway address can not be specified at the same time"},
        {{.ip = "10.0.0.9", .gateway = "10.0.0"}, invalidAddress},
        {{.ip = "10.0.0.9", .subnetBits = "33"}, "The number of Subnet Bits is not valid"},
    };
    for (const Case& c : cases) {
      qInfo("%s", c.text.c_str());
      Set("02-51-4D-00-00-01", c.fields);
      expectBox(c.text, parameters);
      QCOMPARE(Get<QLineEdit>(IDC_NEW_IP)->text(), QString::fromStdString(c.fields.ip));
      QCOMPARE(Get<QLineEdit>(IDC_NEW_GATEWAY)->text(), QString::fromStdString(c.fields.gateway));
      QCOMPARE(Get<QLineEdit>(IDC_NEW_SUBNET_BITS)->text(),
               QString::fromStdString(c.fields.subnetBits));
    }

    // The reader shown (still selected from the last case) is no longer in
    // the service's table.
    Get<QLineEdit>(IDC_NEW_IP)->setText(QStringLiteral("10.0.0.9"));
    dlg_->service().TableForTesting().Clear();
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle(), 30000);
    expectBox("The selected reader device was not found in the list.  How did this happen?",
              "Selected Device Not Found");

    // A set clicked during a search runs after it, with no reader selected:
    // Set is off then, and the focus goes where a reader is chosen.
    Search(1);
    ClickRow(IDC_DEVICE_LIST, 0);
    Get<QLineEdit>(IDC_NEW_IP)->setText(QStringLiteral("10.0.0.9"));
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_DEVICES), Qt::LeftButton);
    QVERIFY(dlg_->RunningOperation());
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && !boxes_.empty(), 30000);
    expectBox("A discovered reader device must be selected", "No Devce Selected", IDC_DEVICE_LIST);
    QVERIFY(!Get<QPushButton>(IDC_SET_CONFIG)->isEnabled());

    // One clicked during the adapter search, with no adapter chosen yet.
    Search(1);
    ClickRow(IDC_DEVICE_LIST, 0);
    Get<QLineEdit>(IDC_NEW_IP)->setText(QStringLiteral("10.0.0.9"));
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_ADAPTERS), Qt::LeftButton);
    QVERIFY(dlg_->RunningOperation());
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && !boxes_.empty(), 30000);
    expectBox("Selected network adapter not found", "Error");
  }

  void unicastWithSubnetBitsReachesTheReaderAndShowsInTheNextSearch() {
    Start(With(sim::MakeReaders(1)));
    dlg_->service().Log().StartLogging(LogPath());
    QVERIFY(dlg_->service().Log().enabled());

    Set("02-51-4D-00-00-01", {.ip = "10.0.0.9", .subnetBits = "24"});
    dlg_->service().Log().StopLogging();

    const std::string request = std::string("000000fd") + "0a000009" + "0000" + "18" + "18" +
                                std::string(2 * 20, '0') + "c0" + std::string(2 * 91, '0');
    const auto sets = ReceivedOfType(0xFD);
    QCOMPARE(sets.size(), std::size_t{1});
    QCOMPARE(sets[0].bytes, FromHex(request));
    QCOMPARE(sets[0].to, std::string("127.0.0.2"));
    QCOMPARE(sets[0].from, std::string("127.0.0.1"));
    QCOMPARE(sets[0].fromPort, LocalPort);
    QVERIFY(!SentInTheLog().empty());
    QCOMPARE(SentInTheLog().at(0), request + " (127.0.0.2) ");

    const Lines activity = NewActivity();
    QVERIFY(activity.size() >= 4);
    // The reply may be posted by the worker before the exchange's own line.
    Lines first(activity.begin(), activity.begin() + 4);
    std::sort(first.begin() + 1, first.begin() + 3);
    QCOMPARE(first, (Lines{"Setting Network Configuration for 127.0.0.1",
                           "Received Set Network Configuration Response from 127.0.0.2",
                           "Setting Network Configuration to 10.0.0.9 on reader 127.0.0.2 "
                           "(02-51-4D-00-00-01)",
                           "Finding Reader Devices for 127.0.0.1..."}));
    // After the search, a line says the reader took the change.
    QCOMPARE(Lines(activity.end() - 2, activity.end()),
             (Lines{"...Finished. Found 1 device\n",
                    "Reader 02-51-4D-00-00-01 took the new configuration: address 10.0.0.9, "
                    "subnet bits 24, gateway 0.0.0.0"}));
    QVERIFY(!Has(activity, "Set Network Configuration Timeout."));
    QVERIFY(boxes_.empty());
    // The changed reader is selected again.
    QCOMPARE(Get<ReportListView>(IDC_DEVICE_LIST)->FirstSelectedRow(), 0);

    // The search afterwards shows what the reader holds now.
    const auto reader = simulator_->Readers().at(0);
    QCOMPARE(Dotted(reader.record.data()), std::string("10.0.0.9"));
    const DeviceTable table = dlg_->service().TableSnapshot();
    QCOMPARE(table.Count(), std::size_t{1});
    CompareConfiguration(*table.At(0), reader);
    QCOMPARE(table.At(0)->ConfigSubnetBits, 24);
  }

  void broadcastIsKeyedOnTheSelectedReadersMac() {
    const auto readers = sim::MakeReaders(2);
    Start(With(readers));
    dlg_->service().Log().StartLogging(LogPath());

    Set("02-51-4D-00-00-01", {.dhcp = true});
    dlg_->service().Log().StopLogging();

    char mac[5];
    std::snprintf(mac, sizeof mac, "%02x%02x", readers[0].mac[4], readers[0].mac[5]);
    const std::string request =
        std::string("000000fc") + "49502d5345545550" + "0000" + mac + "00000500";
    const auto sets = ReceivedOfType(0xFC);
    QCOMPARE(sets.size(), std::size_t{1});
    QCOMPARE(sets[0].bytes, FromHex(request));
    QCOMPARE(sets[0].to, std::string("255.255.255.255"));
    QCOMPARE(SentInTheLog().at(0), request + " (Broadcast) ");
    QVERIFY(Has(NewActivity(),
                "Setting Network Configuration to DHCP on reader 127.0.0.2 (02-51-4D-00-00-01)"));

    const auto now = simulator_->Readers();
    QCOMPARE(Dotted(now[0].record.data()), std::string("0.0.5.0"));
    QVERIFY(now[1].record == readers[1].record);  // the other MAC is left alone
    const DeviceTable table = dlg_->service().TableSnapshot();
    QCOMPARE(table.Count(), std::size_t{2});
    const DeviceEntry entry = *table.At(0);
    QCOMPARE(entry.SenderIpText, readers[0].address);
    QCOMPARE(entry.ConfigIpText, std::string("0.0.5.0"));
    QVERIFY(entry.ConfigDhcp);
    QVERIFY(!entry.ConfigAutoIp);
    QVERIFY(!entry.ConfigBootP);
    QVERIFY(SaysTaken(NewActivity(), "02-51-4D-00-00-01"));
    QVERIFY(boxes_.empty());
  }

  void unansweredSetTimesOutAndTheSearchStillRuns() {
    sim::Options options = With(sim::MakeReaders(1));
    options.answerSet = false;
    Start(options);

    Set("02-51-4D-00-00-01", {.ip = "10.0.0.9"});

    {
      std::lock_guard lock(g_traceMutex);
      QVERIFY(std::any_of(g_trace.begin(), g_trace.end(), [](const std::string& line) {
        return line.ends_with(": Set IP Address Timeout\n");
      }));
    }
    const Lines activity = NewActivity();
    QVERIFY(activity.size() >= 4);
    QCOMPARE(
        Lines(activity.begin(), activity.begin() + 4),
        (Lines{"Setting Network Configuration for 127.0.0.1",
               "Setting Network Configuration to 10.0.0.9 on reader 127.0.0.2 (02-51-4D-00-00-01)",
               "Set Network Configuration Timeout.", "Finding Reader Devices for 127.0.0.1..."}));
    QCOMPARE(activity.end()[-2], std::string("...Finished. Found 1 device\n"));
    QCOMPARE(activity.back(),
             std::string("Reader 02-51-4D-00-00-01 took the new configuration: address "
                         "10.0.0.9, subnet bits 0, gateway 0.0.0.0"));
    QVERIFY(boxes_.empty());
  }

  void aTakenPortShowsTheBindTextAndSendsNothing() {
    Start(With(sim::MakeReaders(1)));
    HoldLocalPort();

    Set("02-51-4D-00-00-01", {.ip = "10.0.0.9"});

    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].text,
             std::string("Bind socket failed.  Another application is bound this UDP socket "
                         "30719.\r\n\r\nFind and close that application and try again"));
    QCOMPARE(boxes_[0].caption, std::string("Error"));
    QVERIFY(boxes_[0].icon == MessageIcon::Error);
    QVERIFY(simulator_->ReceivedDatagrams().empty());
    QCOMPARE(NewActivity(), Lines{"Setting Network Configuration for 127.0.0.1"});
    QCOMPARE(Rows(IDC_DEVICE_LIST), 1);  // no search afterwards
  }

  // A set clicked while a search runs waits for it; the search leaves no
  // reader selected, so the set ends in its box before any socket.
  void aSetWithoutASelectedReaderEndsBeforeAnySocket() {
    Start(With(sim::MakeReaders(1)));
    ClickRow(IDC_DEVICE_LIST, 0);
    QTest::keyClicks(Get<QLineEdit>(IDC_NEW_IP), "10.0.0.9");
    QTest::mouseClick(Get<QPushButton>(IDC_FIND_DEVICES), Qt::LeftButton);
    QVERIFY(dlg_->RunningOperation());
    QTest::mouseClick(Get<QPushButton>(IDC_SET_CONFIG), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Idle() && !boxes_.empty(), 30000);

    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].caption, std::string("No Devce Selected"));
    QCOMPARE(boxes_[0].text, std::string("A discovered reader device must be selected"));
    QVERIFY(boxes_[0].icon == MessageIcon::Error);
    QCOMPARE(SetRequests(), std::size_t{0});
    QVERIFY(!Has(NewActivity(), "Setting Network Configuration for 127.0.0.1"));
  }

  // The search after a set finds the reader without its configuration: a
  // warning box says so, and the reader is selected all the same.
  void aReaderThatDoesNotShowTheChangeGetsAWarningBox() {
    sim::Options options = With(sim::MakeReaders(2));
    options.answerConfiguration = false;
    Start(options);

    Set("02-51-4D-00-00-02", {.ip = "10.0.0.9"});

    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].text,
             std::string("Reader 02-51-4D-00-00-02 (127.0.0.3) did not take the change: it did "
                         "not send its configuration after the change."));
    QCOMPARE(boxes_[0].caption, std::string("Set Network Configuration"));
    QVERIFY(boxes_[0].icon == MessageIcon::Warning);
    auto* readers = Get<ReportListView>(IDC_DEVICE_LIST);
    QCOMPARE(readers->SourceRow(readers->FirstSelectedRow()), 1);
  }

  // After the change a host answers with the reader's MAC from another
  // address: the window says the change is not confirmed, naming both
  // addresses, and selects neither row.
  void aChangeAnsweredByAClaimantIsNotConfirmed() {
    std::atomic<bool> sent{false};
    sim::Options options = With(sim::MakeReaders(1));
    options.onReceive = [this, &sent](const sim::Received& received) {
      if (received.bytes.size() < 4) return;
      const std::uint8_t type = received.bytes[3];
      if (type == 0xFD || type == 0xFC) sent = true;
      if (type != 0xF6 || !sent) return;
      std::vector<std::uint8_t> claim(30, 0);
      claim[3] = 0xF7;
      claim[7] = 5;
      const std::uint8_t mac[] = {0x02, 0x51, 0x4D, 0x00, 0x00, 0x01};
      std::copy(std::begin(mac), std::end(mac), claim.begin() + 24);
      simulator_->SendFrom("127.0.0.9", "127.0.0.1", 30719, claim);
    };
    Start(options);

    Set("02-51-4D-00-00-01", {.ip = "127.0.0.50"});

    QCOMPARE(boxes_.size(), std::size_t{1});
    const std::string& text = boxes_[0].text;
    QVERIFY2(text.starts_with("The change to reader 02-51-4D-00-00-01 (127.0.0.2) is not "
                              "confirmed: its MAC address now answers from "),
             text.c_str());
    QVERIFY2(text.find("127.0.0.9") != std::string::npos &&
                 text.find("127.0.0.50") != std::string::npos,
             text.c_str());
    QCOMPARE(boxes_[0].caption, std::string("Set Network Configuration"));
    QVERIFY(boxes_[0].icon == MessageIcon::Warning);
    QCOMPARE(Get<ReportListView>(IDC_DEVICE_LIST)->FirstSelectedRow(), -1);
    QVERIFY(!SaysTaken(NewActivity(), "02-51-4D-00-00-01"));
  }

  // A static address another listed reader answers from (or is configured
  // with) is sent only after the user says yes.
  void anAddressInUseIsSentOnlyAfterTheUserAgrees() {
    auto readers = sim::MakeReaders(3);
    readers[2] = Configured(readers[2], {10, 0, 0, 7}, 24, {10, 0, 0, 1});
    Start(With(readers));
    struct Case {
      std::string ip;
      bool answer;
      std::string other;  // the reader named in the question; "" when none is asked
    };
    const Case cases[] = {
        {"127.0.0.3", false, "02-51-4D-00-00-02 (127.0.0.3)"},
        {"10.0.0.7", false, "02-51-4D-00-00-03 (127.0.0.4)"},  // configured with it
        {"127.0.0.2", false, ""},                              // its own address
        {"127.0.0.3", true, "02-51-4D-00-00-02 (127.0.0.3)"},
    };
    for (const Case& c : cases) {
      qInfo("address %s", c.ip.c_str());
      Search(3);

      Set("02-51-4D-00-00-01", {.ip = c.ip}, c.answer);

      const bool asked = !c.other.empty();
      const bool sent = !asked || c.answer;
      QCOMPARE(ReceivedOfType(0xFC).size(), sent ? std::size_t{1} : std::size_t{0});
      QCOMPARE(questions_.size(), asked ? std::size_t{1} : std::size_t{0});
      if (asked) {
        QCOMPARE(questions_[0].text, "Reader " + c.other + " already uses address " + c.ip +
                                         ". Two readers with one address cannot be told "
                                         "apart.\n\nSet reader 02-51-4D-00-00-01 (127.0.0.2) to " +
                                         c.ip + " anyway?");
        QCOMPARE(questions_[0].caption, std::string("Address In Use"));
      }
      if (!sent) {
        QCOMPARE(NewActivity().back(),
                 "Set Network Configuration cancelled: " + c.ip + " is in use by reader " + c.other);
      } else if (asked) {
        // Done as asked: the search then finds two readers at that address,
        // and says the reader took it.
        QCOMPARE(NewActivity().back(),
                 std::string("Reader 02-51-4D-00-00-01 took the new configuration: address "
                             "127.0.0.3, now shared with another reader (its configuration "
                             "cannot be read while two readers answer from one address)"));
      }
    }
  }

  // A request that could strand the reader is asked about first; No sends
  // nothing, Yes sends. The automatic modes and usable requests are not
  // asked about.
  void aStrandingRequestIsSentOnlyAfterTheUserAgrees() {
    struct Case {
      NewParameterFields fields;
      bool answer;
      std::string reasons;  // the question's sentences; "" when none is asked
    };
    const Case cases[] = {
        {{.ip = "127.0.0.255", .subnetBits = "24"},
         false,
         "127.0.0.255 is the broadcast address of its subnet 127.0.0.0/24, which no host can "
         "have."},
        {{.ip = "10.0.0.9", .gateway = "10.0.1.1", .subnetBits = "24"},
         false,
         "The gateway 10.0.1.1 is outside the subnet 10.0.0.0/24 of address 10.0.0.9, so the "
         "reader could not reach it."},
        // Two at once, one of them the address in use: one question.
        {{.ip = "127.0.0.3", .gateway = "10.0.0.1", .subnetBits = "24"},
         false,
         "The gateway 10.0.0.1 is outside the subnet 127.0.0.0/24 of address 127.0.0.3, so the "
         "reader could not reach it.\nReader 02-51-4D-00-00-02 (127.0.0.3) already uses address "
         "127.0.0.3; two readers with one address cannot be told apart."},
        {{.gateway = "10.0.1.1", .subnetBits = "24", .dhcp = true}, false, ""},
        {{.ip = "127.0.0.9", .gateway = "127.0.0.1", .subnetBits = "24"}, false, ""},
        {{.ip = "0.0.5.0"},
         true,
         "0.0.5.0 is in 0.0.0.0/8, which no host can have; the reader reads 0.0.M.0 as automatic "
         "modes, which AutoIP, DHCP and BootP choose."},
    };
    Start(With(sim::MakeReaders(2)));
    for (const Case& c : cases) {
      qInfo("%s", c.reasons.c_str());
      Search(2);

      Set("02-51-4D-00-00-01", c.fields, c.answer);

      const bool asked = !c.reasons.empty();
      const bool sent = !asked || c.answer;
      QCOMPARE(SetRequests(), sent ? std::size_t{1} : std::size_t{0});
      QCOMPARE(questions_.size(), asked ? std::size_t{1} : std::size_t{0});
      if (asked) {
        QCOMPARE(questions_[0].caption, std::string("Check The New Configuration"));
        QVERIFY2(questions_[0].text.find(":\n\n" + c.reasons + "\n\n") != std::string::npos,
                 questions_[0].text.c_str());
      }
      if (!sent) {
        // No leaves the fields as typed.
        QCOMPARE(NewActivity().back().rfind("Set Network Configuration cancelled: ", 0),
                 std::size_t{0});
        QCOMPARE(Get<QLineEdit>(IDC_NEW_IP)->text(), QString::fromStdString(c.fields.ip));
      }
    }
  }

  // Two readers answer from one address. A request to that address could
  // reach either, so only the MAC-keyed broadcast may go; it moves one
  // reader away and both are whole again.
  void readersSharingAnAddressAreChangedOnlyByTheBroadcast() {
    auto readers = sim::MakeReaders(3);
    readers[2].address = readers[0].address;
    Start(With(readers));

    // Subnet bits need the request to the address: refused.
    Set("02-51-4D-00-00-03", {.ip = "127.0.0.9", .subnetBits = "8"});
    QCOMPARE(boxes_.size(), std::size_t{1});
    QCOMPARE(boxes_[0].text.substr(0, 66),
             std::string("Reader 02-51-4D-00-00-03 (127.0.0.2) shares its address with anoth"));
    QCOMPARE(boxes_[0].caption, std::string("Error"));
    QVERIFY(boxes_[0].icon == MessageIcon::Error);
    QVERIFY(simulator_->ReceivedDatagrams().empty());

    // A new address alone goes by MAC: only that reader moves.
    Search(3);
    Set("02-51-4D-00-00-03", {.ip = "127.0.0.9"});
    QVERIFY(boxes_.empty());
    QVERIFY(questions_.empty());
    const auto now = simulator_->Readers();
    QCOMPARE(now[2].address, std::string("127.0.0.9"));
    QCOMPARE(now[0].address, std::string("127.0.0.2"));
    const DeviceTable table = dlg_->service().TableSnapshot();
    for (int row = 0; row < 3; ++row) QVERIFY(!table.At(row)->SharedAddress);
    QVERIFY(SaysTaken(NewActivity(), "02-51-4D-00-00-03"));
    auto* list = Get<ReportListView>(IDC_DEVICE_LIST);
    const int selected = list->SourceRow(list->FirstSelectedRow());
    QCOMPARE(table.At(selected)->MacText, std::string("02-51-4D-00-00-03"));
  }
};

QTEST_MAIN(WindowSetTest)
#include "window_set_test.moc"
