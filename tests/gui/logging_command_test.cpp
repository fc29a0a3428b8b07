// The message logging command and the activity list's context menu, on the
// offscreen platform, with the Qt front end behind the commands.
#include "gui/logging_command.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/trace.h"
#include "engine/message_log.h"
#include "engine/progress.h"
#include "gui/activity_menu.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/qt_front_end.h"

namespace {

// One message box the commands asked for, kept so that a test can check it after the call.
struct Box {
  std::string text;
  std::string caption;
  qm::MessageIcon icon;
};

// A menu bar like the main window's, with the item the command looks for,
// and an activity list; the front end records its boxes.
struct Window {
  // Builds the menus first and keeps the logging item in "item". The box handler captures this, so
  // a Window has to stay at one address while its front end may still call back.
  Window() {
    bar.addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    QMenu* help = bar.addMenu(QStringLiteral("&Help"));
    item = help->addAction(QStringLiteral("&Message Logging..."));
    item->setCheckable(true);
    help->addSeparator();
    help->addAction(QStringLiteral("&About"));
    ui.AddControl(qm::IDC_ACTIVITY_LIST, list);
    ui.SetMessageBoxHandlerForTesting(
        [this](std::string text, std::string caption, qm::MessageIcon icon) {
          boxes.push_back({std::move(text), std::move(caption), icon});
        });
  }
  // Adds lines as the logic does; lines posted on this thread show at once.
  void AddLines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) qm::PostActivityText(ui, line);
  }
  // Changes one row and leaves the others as they are, because the flags carry no Clear: Select(2,
  // true) followed by Select(0, true) leaves both rows selected.
  void Select(int row, bool selected) {
    list->selectionModel()->select(
        list->model()->index(row, 0),
        selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
  }

  // Declared first because the list takes it as parent and the front end takes its address.
  // Members are destroyed in reverse order, so the front end goes before the dialog, and the
  // dialog then deletes the list.
  QWidget dialog;
  qm::ActivityListBox* list = new qm::ActivityListBox(qm::kMaxActivityLines, &dialog);
  qm::QtFrontEnd ui{&dialog};
  qm::MessageLog log;
  std::vector<Box> boxes;
  QMenuBar bar;
  // Owned by the Help menu; null only until the constructor's body has run.
  QAction* item = nullptr;
};

// Opens without QIODevice::Text, so the "\r\n" line ends reach the comparisons unchanged. A file
// that cannot be opened gives the same empty array as an empty file.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot named with _data supplies the rows for the test of the same name, and init and cleanup
// surround every run, one per row.
class LoggingCommandTest : public QObject {
  Q_OBJECT

 private:
  // One folder serves all the tests, and logging appends to a file that exists. Each test
  // therefore uses file names of its own, or it would find another test's lines.
  QTemporaryDir folder_;
  std::vector<QString> asked_;     // what the file dialog answered, in order
  std::optional<QString> answer_;  // what it answers next

  void AnswerFileDialog(std::optional<QString> answer) {
    answer_ = std::move(answer);
    qm::SetLogFileChooserForTesting([this](QWidget*) {
      asked_.push_back(answer_.value_or(QStringLiteral("<cancel>")));
      return answer_;
    });
  }

 private slots:
  // Cancel is the answer a test starts with, so one that sets no path never opens a real dialog.
  void init() {
    asked_.clear();
    AnswerFileDialog(std::nullopt);
  }
  // Runs after a failed test as well. The trace sink may hold a reference to a local of the test
  // that has just ended, so it must not stay installed for the next one.
  void cleanup() {
    qm::SetLogFileChooserForTesting({});
    qm::SetTraceSinkForTesting({});
  }

  void onOffAndOnAgain() {
    Window w;
    const QString path = folder_.filePath(QStringLiteral("session.log"));
    AnswerFileDialog(path);

    qm::OnMessageLogging(w.log, &w.bar, nullptr, w.ui);  // on
    QCOMPARE(asked_.size(), std::size_t{1});
    QVERIFY(w.item->isChecked());
    QVERIFY(w.log.enabled());
    w.log.LogDatagram(qm::LogDirection::Sent, "F4 00");
    // Read while the log is still on, so the line must reach the file without waiting for a stop.
    // Only the end is compared: "(->)" marks a sent datagram, and the line closes with "\r\n".
    QVERIFY(ReadFile(path).endsWith("(->)F4 00\r\n"));

    qm::OnMessageLogging(w.log, &w.bar, nullptr, w.ui);  // off: no dialog
    QCOMPARE(asked_.size(), std::size_t{1});
    QVERIFY(!w.item->isChecked());
    QVERIFY(!w.log.enabled());
    const QByteArray before = ReadFile(path);
    w.log.LogDatagram(qm::LogDirection::Received, "F5 00");
    // The log is off, so the datagram must leave the file byte for byte as it was.
    QCOMPARE(ReadFile(path), before);

    qm::OnMessageLogging(w.log, &w.bar, nullptr, w.ui);  // on again: asks again, appends
    QCOMPARE(asked_.size(), std::size_t{2});
    QVERIFY(w.item->isChecked());
    w.log.LogDatagram(qm::LogDirection::Received, "F5 01");
    const QByteArray after = ReadFile(path);
    // The old content must still lead the file, which shows that the second start appended and did
    // not truncate.
    QVERIFY(after.startsWith(before));
    QVERIFY(after.endsWith("(<-)F5 01\r\n"));
  }

  // Qt flips a checkable item before it reports the choice; the command must
  // still switch on, off and on.
  void drivenByTheItemItself() {
    Window w;
    QObject::connect(w.item, &QAction::triggered,
                     [&w] { qm::OnMessageLogging(w.log, &w.bar, nullptr, w.ui); });
    AnswerFileDialog(folder_.filePath(QStringLiteral("menu.log")));
    // trigger() checks the item before the slot runs, while the log is still off. A command that
    // judged by the check mark would take this first choice for a switch off.
    w.item->trigger();
    QVERIFY(w.item->isChecked());
    QVERIFY(w.log.enabled());
    w.item->trigger();
    QVERIFY(!w.item->isChecked());
    QVERIFY(!w.log.enabled());
    QCOMPARE(asked_.size(), std::size_t{1});
    AnswerFileDialog(std::nullopt);
    // Qt has already checked the item here, so the command has to take the mark away again when
    // the dialog is cancelled.
    w.item->trigger();  // cancelled
    QCOMPARE(asked_.size(), std::size_t{2});
    QVERIFY(!w.item->isChecked());
    QVERIFY(!w.log.enabled());
  }

  void cancelChangesNothing() {
    Window w;
    qm::OnMessageLogging(w.log, &w.bar, nullptr, w.ui);
    QCOMPARE(asked_.size(), std::size_t{1});
    QVERIFY(!w.item->isChecked());
    QVERIFY(!w.log.enabled());
  }

  // A file that cannot be opened is named in a box with the system's reason;
  // nothing is marked and nothing written, and the next choice asks again.
  void fileThatCannotOpenIsRefusedInABox() {
    Window w;
    const QString path = folder_.filePath(QStringLiteral("no/such/folder/x.log"));
    AnswerFileDialog(path);
    qm::OnMessageLogging(w.log, &w.bar, nullptr, w.ui);
    QVERIFY(!w.item->isChecked());
    QVERIFY(!w.log.enabled());
    QCOMPARE(w.boxes.size(), std::size_t{1});
    QCOMPARE(w.boxes[0].caption, std::string("Message Logging"));
    QCOMPARE(w.boxes[0].icon, qm::MessageIcon::Error);
    // The path must stand directly before the system's reason, on a line of its own; the words
    // around them are left open.
    QVERIFY(w.boxes[0].text.find(path.toStdString() + "\nNo such file or directory") !=
            std::string::npos);
    w.log.LogDatagram(qm::LogDirection::Sent, "lost");
    QVERIFY(!QFile::exists(path));
    AnswerFileDialog(folder_.filePath(QStringLiteral("y.log")));
    qm::OnMessageLogging(w.log, &w.bar, nullptr, w.ui);
    QCOMPARE(asked_.size(), std::size_t{2});
    QVERIFY(w.item->isChecked());
    QVERIFY(w.log.enabled());
    w.log.StopLogging();
  }

  // A FIFO (no reader on it) is refused at once: opening it for writing
  // would hold the window's thread until a reader came.
  void fifoIsRefusedWithoutWaiting() {
    Window w;
    const QString path = folder_.filePath(QStringLiteral("pipe.log"));
    // Mode 0600 gives the owner read and write access, so a refusal cannot come from the
    // permissions.
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    AnswerFileDialog(path);
    qm::OnMessageLogging(w.log, &w.bar, nullptr, w.ui);
    QVERIFY(!w.item->isChecked());
    QVERIFY(!w.log.enabled());
    QCOMPARE(w.boxes.size(), std::size_t{1});
    QVERIFY(w.boxes[0].text.find(path.toStdString() + "\nit is not a regular file") !=
            std::string::npos);
  }

  // A name without an extension gets ".log", so "report" opens "report.log"; "report.txt" and
  // "my.trace" keep theirs.
  void extensionRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    QTest::newRow("none") << "report"
                          << "report.log";
    QTest::newRow("txt") << "report.txt"
                         << "report.txt";
    QTest::newRow("trace") << "my.trace"
                           << "my.trace";
  }
  void extensionRule() {
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    Window w;
    AnswerFileDialog(folder_.filePath(typed));
    qm::OnMessageLogging(w.log, &w.bar, nullptr, w.ui);
    QVERIFY(w.log.enabled());
    QCOMPARE(QString::fromStdString(w.log.fileName()), folder_.filePath(opened));
    QVERIFY(QFile::exists(folder_.filePath(opened)));
    w.log.StopLogging();
  }

  // The command finds its item by the menu texts, and "Help" does not match "&Help". This call and
  // the one with no menu bar each write one trace line and return before asking for a file.
  void withoutTheItemOnlyTheTraceLineIsWritten() {
    std::vector<std::string> trace;
    qm::SetTraceSinkForTesting([&](std::string_view line) { trace.emplace_back(line); });
    qm::MessageLog log;
    QMenuBar bar;
    QMenu* help = bar.addMenu(QStringLiteral("Help"));  // no mnemonic: not the same text
    QAction* item = help->addAction(QStringLiteral("&Message Logging..."));
    item->setCheckable(true);
    QWidget dialog;
    qm::QtFrontEnd ui{&dialog};
    qm::OnMessageLogging(log, &bar, nullptr, ui);
    qm::OnMessageLogging(log, nullptr, nullptr, ui);
    QVERIFY(asked_.empty());
    QVERIFY(!item->isChecked());
    QCOMPARE(trace.size(), std::size_t{2});
    QVERIFY(trace[0].ends_with("Message Logging\n"));
  }

  // ---- The activity list's context menu ----

  void copyPutsTheSelectedLinesOnTheClipboard() {
    Window w;
    w.AddLines({"A", "skipped", "B"});
    // Selected from the bottom up, yet the copy follows the list's order: "A" comes before "B",
    // and each line, the last included, ends in "\r\n".
    w.Select(2, true);
    w.Select(0, true);
    qm::OnResponsesCommand(w.ui, *w.list, qm::ID_RESPONSES_COPY);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A\r\nB\r\n"));

    w.Select(0, false);
    w.Select(2, false);
    qm::OnResponsesCommand(w.ui, *w.list, qm::ID_RESPONSES_COPY);
    // Copying with nothing selected still replaces the clipboard, so the earlier "A" and "B" are
    // gone, and no box appears.
    QCOMPARE(QApplication::clipboard()->text(), QString());
    QVERIFY(w.boxes.empty());
  }

  void copyOfAnEmptyListIsEmpty() {
    Window w;
    // Puts a text there first, so that the empty clipboard below can only be the copy's doing.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    qm::OnResponsesCommand(w.ui, *w.list, qm::ID_RESPONSES_COPY);
    QCOMPARE(QApplication::clipboard()->text(), QString());
    w.AddLines({"A"});
    QCOMPARE(w.list->SelectedText(), QString());
    QVERIFY(w.boxes.empty());
  }

  void copyWithoutAClipboardWarns() {
    Window w;
    // Calls the copy function directly, because a null clipboard can be passed only there.
    qm::CopySelectedResponses(w.ui, *w.list, nullptr);
    QCOMPARE(w.boxes.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(w.boxes[0].text), QStringLiteral("Unable to open Clipboard"));
    QCOMPARE(QString::fromStdString(w.boxes[0].caption),
             QStringLiteral("Copy Messages to Clipboard"));
    QVERIFY(w.boxes[0].icon == qm::MessageIcon::Warning);
  }

  void selectAllAndClearCommands() {
    Window w;
    qm::OnResponsesCommand(w.ui, *w.list, qm::ID_RESPONSES_SELECT_ALL);  // nothing to select
    QVERIFY(w.list->SelectedRows().empty());
    w.AddLines({"one", "two", "three"});
    QVERIFY(w.list->WidestLineWidth() > 0);
    qm::OnResponsesCommand(w.ui, *w.list, qm::ID_RESPONSES_SELECT_ALL);
    QCOMPARE(w.list->SelectedRows(), (std::vector<int>{0, 1, 2}));
    QCOMPARE(w.list->count(), 3);
    QCOMPARE(w.list->SelectedText(), QStringLiteral("one\r\ntwo\r\nthree\r\n"));
    // Clearing resets the widest line to 0 but keeps the scroll extent, so the extent is noted
    // before the clear.
    const int extent = w.list->HorizontalExtent();
    qm::OnResponsesCommand(w.ui, *w.list, qm::ID_RESPONSES_CLEAR);
    QCOMPARE(w.list->count(), 0);
    QCOMPARE(w.list->WidestLineWidth(), 0);
    QCOMPARE(w.list->HorizontalExtent(), extent);
  }

  // The test's list is 200 by 150 at (10, 10) in a 500 by 300 dialog. (260, 40) and (20, -5) miss
  // the list but still fall inside the dialog, at (270, 50) and (30, 5), so the list's bounds
  // alone decide.
  void menuOnlyForPointsInsideTheList_data() {
    QTest::addColumn<QPoint>("local");  // relative to the list; (-1,-1): the keyboard
    QTest::addColumn<bool>("shown");
    QTest::newRow("keyboard") << QPoint(-1, -1) << false;
    QTest::newRow("on a line") << QPoint(20, 5) << true;
    QTest::newRow("empty area below the lines") << QPoint(100, 140) << true;
    QTest::newRow("right of the list") << QPoint(260, 40) << false;
    QTest::newRow("above the list") << QPoint(20, -5) << false;
  }
  void menuOnlyForPointsInsideTheList() {
    QFETCH(QPoint, local);
    QFETCH(bool, shown);
    Window w;
    w.AddLines({"A", "B"});
    w.Select(0, true);
    w.Select(1, true);
    QWidget& dialog = w.dialog;
    dialog.setGeometry(200, 150, 500, 300);
    qm::ActivityListBox* list = w.list;
    list->setGeometry(10, 10, 200, 150);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::clipboard()->setText(QStringLiteral("untouched"));

    // The keyboard's (-1, -1) is passed on unmapped; mapping would turn it into an ordinary screen
    // point and the case would be lost.
    const QPoint screen = local == QPoint(-1, -1) ? local : list->mapToGlobal(local);
    QStringList items;
    QTimer poll;
    poll.setInterval(5);
    // The open menu holds up the call below until it closes, so this timer, firing from the menu's
    // own event loop, has to read it and choose from it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // Once the texts are collected later ticks do nothing, so the copy is chosen only once.
      if (menu == nullptr || !items.isEmpty()) return;
      for (QAction* action : menu->actions()) items << action->text();
      // Choose the copy command, as a click would.
      for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("&Copy Selected Responses to Clipboard")) {
          menu->setActiveAction(action);
          QTest::keyClick(menu, Qt::Key_Return);
        }
      }
      // A menu left open would keep the call below from returning.
      if (menu->isVisible()) menu->close();
    });
    poll.start();
    const bool result = qm::ShowActivityContextMenu(w.ui, &dialog, list, screen);
    poll.stop();

    QCOMPARE(result, shown);
    if (shown) {
      QCOMPARE(items, QStringList({QStringLiteral("Select &All Responses"),
                                   QStringLiteral("&Copy Selected Responses to Clipboard"),
                                   QStringLiteral("C&lear All Responses")}));
      // Both rows were selected before the menu opened, so this text shows that the chosen item
      // really ran the copy.
      QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A\r\nB\r\n"));
    } else {
      QVERIFY(items.isEmpty());
      QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    }
  }
};

// Creates the QApplication before the test object, which the widgets and the clipboard need.
QTEST_MAIN(LoggingCommandTest)
#include "logging_command_test.moc"
