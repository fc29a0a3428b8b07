// The activity list of the real main window on the offscreen platform: lines
// posted by workers through the logic, the 65,535-line limit, scrolling to
// the newest line, the horizontal extent, and the right-click commands at
// full size.
#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/trace.h"
#include "engine/progress.h"
#include "gui/activity_menu.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/main_window.h"
#include "gui/qt_front_end.h"

using namespace qm;

namespace {

std::optional<std::vector<AdapterInfo>> NoAdapters() { return std::vector<AdapterInfo>{}; }

}  // namespace

class ActivityListTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> dlg_;

  void Open() {
    dlg_ = std::make_unique<MainWindow>(NoAdapters);
    dlg_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg_.get()));
  }

  ActivityListBox* List() {
    return qobject_cast<ActivityListBox*>(dlg_->control(IDC_ACTIVITY_LIST));
  }

  // Runs fn on a worker thread and waits until the window shows all it told.
  void OnWorker(const std::function<void()>& fn) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      fn();
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 60000);
    worker.join();
    dlg_->frontEnd().Flush();
  }

  // The newest line is drawn inside the list, and the list is scrolled down
  // as far as it goes.
  bool NewestLineInView() {
    ActivityListBox* list = List();
    const QModelIndex newest = list->model()->index(list->count() - 1, 0);
    const QRect rect = list->visualRect(newest);
    return list->viewport()->rect().contains(rect.topLeft()) &&
           rect.bottom() <= list->viewport()->rect().bottom() &&
           list->verticalScrollBar()->value() == list->verticalScrollBar()->maximum();
  }

  void Fill(int lines) {
    std::vector<QString> text;
    text.reserve(static_cast<std::size_t>(lines));
    for (int i = 1; i <= lines; ++i) text.push_back(QStringLiteral("line %1").arg(i));
    List()->AddLines(std::move(text));
  }

 private slots:
  void cleanup() { dlg_.reset(); }

  void fullListDropsTheOldestLine() {
    Open();
    Progress& progress = dlg_->frontEnd();
    OnWorker([&] {
      for (int i = 1; i <= kMaxActivityLines + 1; ++i) PostActivity(progress, "line %d", i);
    });
    ActivityListBox* list = List();
    QCOMPARE(list->count(), 65535);
    QCOMPARE(list->line(0), QStringLiteral("line 2"));
    QCOMPARE(list->line(65534), QStringLiteral("line 65536"));
    QVERIFY(NewestLineInView());

    // One more from this thread: the oldest goes again.
    PostActivity(progress, "line %d", 65537);
    QCOMPARE(list->count(), 65535);
    QCOMPARE(list->line(0), QStringLiteral("line 3"));
    QCOMPARE(list->line(65534), QStringLiteral("line 65537"));
  }

  // A batch larger than the room left removes the oldest lines at once, then
  // adds its own at once; one larger than the whole list keeps its newest.
  void overflowingBatchIsOneRemovalAndOneInsertion() {
    ActivityListModel model(5);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    model.Append({"a", "b", "c"});
    QCOMPARE(removals.size(), 0);
    QCOMPARE(inserts.size(), 1);
    model.Append({"d", "e", "f", "g"});
    QCOMPARE(removals.size(), 1);
    QCOMPARE(removals[0].at(1).toInt(), 0);
    QCOMPARE(removals[0].at(2).toInt(), 1);
    QCOMPARE(inserts.size(), 2);
    QStringList kept;
    for (int i = 0; i < model.rowCount(); ++i) kept << model.Line(i);
    QCOMPARE(kept, QStringList({"c", "d", "e", "f", "g"}));
    model.Append({"1", "2", "3", "4", "5", "6", "7"});
    QCOMPARE(removals.size(), 2);
    QCOMPARE(removals[1].at(2).toInt(), 4);
    QCOMPARE(inserts.size(), 3);
    kept.clear();
    for (int i = 0; i < model.rowCount(); ++i) kept << model.Line(i);
    QCOMPARE(kept, QStringList({"3", "4", "5", "6", "7"}));
  }

  void newestLineIsScrolledIntoView() {
    Open();
    Progress& progress = dlg_->frontEnd();
    OnWorker([&] {
      for (int i = 0; i < 200; ++i) PostActivity(progress, "line %d", i);
    });
    QVERIFY(NewestLineInView());
    List()->verticalScrollBar()->setValue(0);  // the user scrolled back
    QVERIFY(!NewestLineInView());
    OnWorker([&] { PostActivity(progress, "newest"); });
    QCOMPARE(List()->line(200), QStringLiteral("newest"));
    QVERIFY(NewestLineInView());
  }

  void horizontalExtentOnlyGrows() {
    Open();
    Progress& progress = dlg_->frontEnd();
    ActivityListBox* list = List();
    const QFontMetrics metrics(list->font());
    auto width = [&](const char* text) {
      return metrics.horizontalAdvance(QString::fromUtf8(text));
    };
    struct Step {
      const char* line;  // nullptr: the Clear command
      const char* extent;
      const char* widest;
    };
    const Step steps[] = {
        {"abcd", "abcd", "abcd"},                          // the first line sets it
        {"ab", "abcd", "abcd"},                            // narrower: unchanged
        {nullptr, "abcd", ""},                             // clearing keeps the extent
        {"abc", "abcd", "abc"},                            // narrower than the extent: unchanged
        {"abcdefghijkl", "abcdefghijkl", "abcdefghijkl"},  // wider: grows
    };
    for (const Step& s : steps) {
      if (s.line == nullptr) {
        OnResponsesCommand(dlg_->frontEnd(), *list, ID_RESPONSES_CLEAR);
        QCOMPARE(list->count(), 0);
      } else {
        OnWorker([&] { PostActivity(progress, "%s", s.line); });
      }
      QCOMPARE(list->HorizontalExtent(), width(s.extent));
      QCOMPARE(list->WidestLineWidth(), width(s.widest));
    }
    // Control characters take no room.
    OnWorker([&] { PostActivity(progress, "%s", "abcdefghijkl\n\t\r"); });
    QCOMPARE(list->WidestLineWidth(), width("abcdefghijkl"));
    // The lines scroll sideways as far as the extent.
    QTRY_VERIFY(list->horizontalScrollBar()->maximum() >=
                list->HorizontalExtent() - list->viewport()->width());
  }

  void twoThreadsPostingLoseNoLine() {
    Open();
    Progress& progress = dlg_->frontEnd();
    auto post = [&progress](char who) {
      for (int i = 0; i < 2000; ++i) PostActivity(progress, "%c %d", who, i);
    };
    OnWorker([&] {
      std::thread a(post, 'A');
      std::thread b(post, 'B');
      a.join();
      b.join();
    });
    ActivityListBox* list = List();
    QCOMPARE(list->count(), 4000);
    int next[2] = {0, 0};
    for (int row = 0; row < list->count(); ++row) {
      const QString line = list->line(row);
      const int who = line.startsWith('A') ? 0 : 1;
      QCOMPARE(line.mid(2).toInt(), next[who]);
      ++next[who];
    }
    QCOMPARE(next[0], 2000);
    QCOMPARE(next[1], 2000);
    QVERIFY(NewestLineInView());
  }

  void selectAllAndCopyAtFullSize() {
    Open();
    Fill(kMaxActivityLines);
    ActivityListBox* list = List();
    QCOMPARE(list->count(), 65535);
    // One range over every line, not 65,535 single-row ranges: that is what
    // keeps Select All and its redraw cheap at full size.
    OnResponsesCommand(dlg_->frontEnd(), *list, ID_RESPONSES_SELECT_ALL);
    QApplication::processEvents();  // and draws it
    const QItemSelection selection = list->selectionModel()->selection();
    QCOMPARE(selection.size(), 1);
    QCOMPARE(selection.first().top(), 0);
    QCOMPARE(selection.first().bottom(), 65534);
    QCOMPARE(list->SelectedRows().size(), std::size_t{65535});

    OnResponsesCommand(dlg_->frontEnd(), *list, ID_RESPONSES_COPY);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY(copied.startsWith(QStringLiteral("line 1\r\nline 2\r\n")));
    QVERIFY(copied.endsWith(QStringLiteral("line 65534\r\nline 65535\r\n")));
    QCOMPARE(copied.count(QStringLiteral("\r\n")), 65535);

    // Lines dropped at the limit leave the selection with them.
    Fill(10);
    QCOMPARE(list->count(), 65535);
    QCOMPARE(list->SelectedRows().size(), std::size_t{65525});
  }

  // Select All selects every line (nothing on an empty list); Copy takes the
  // selection top to bottom whatever the order it was made in.
  void selectAllThenCopyInListOrder() {
    Open();
    ActivityListBox* list = List();
    OnResponsesCommand(dlg_->frontEnd(), *list, ID_RESPONSES_SELECT_ALL);
    QVERIFY(list->SelectedRows().empty());
    list->AddLines({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select);
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select);
    OnResponsesCommand(dlg_->frontEnd(), *list, ID_RESPONSES_COPY);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one\r\nthree\r\n"));
    OnResponsesCommand(dlg_->frontEnd(), *list, ID_RESPONSES_SELECT_ALL);
    QCOMPARE(list->SelectedRows(), (std::vector<int>{0, 1, 2}));
    OnResponsesCommand(dlg_->frontEnd(), *list, ID_RESPONSES_COPY);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("one\r\ntwo\r\nthree\r\n"));
  }
};

QTEST_MAIN(ActivityListTest)
#include "activity_list_test.moc"
