// What a user of the window gets at scale: the real main window (offscreen
// platform) against the reader simulator over real UDP, inside a private
// network namespace. Run it through scripts/in-netns.sh:
//
//   scripts/in-netns.sh build/bench/window_bench 2>/dev/null
//   scripts/in-netns.sh build/bench/window_bench discovery 5000 2>/dev/null
//
// Parts: "discovery N" (one search, N readers), "late" (readers that answer
// late, lose replies or send no configuration), "lines", "selectall",
// "flood"; without arguments all of them, with 5,000 readers. "external
// ADDRESS" searches once on that address against readers outside the process.
#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/trace.h"
#include "engine/reader_service.h"
#include "gui/activity_menu.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/main_window.h"
#include "gui/qt_front_end.h"
#include "gui/translation.h"
#include "protocol/codec.h"
#include "simulator.h"
#include "window_setup.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using qm::bench::OpenWindow;
using qm::bench::Spin;

QAbstractItemModel* Model(qm::MainWindow& dlg, int id) {
  return qobject_cast<QAbstractItemView*>(dlg.control(id))->model();
}

bool ActivityHas(qm::MainWindow& dlg, const QString& prefix) {
  QAbstractItemModel* lines = Model(dlg, qm::IDC_ACTIVITY_LIST);
  for (int row = lines->rowCount() - 1; row >= 0 && row >= lines->rowCount() - 50; --row) {
    if (lines->index(row, 0).data().toString().startsWith(prefix)) return true;
  }
  return false;
}

// How late a 5 ms timer fires on the window's thread: the longest time the
// window could not answer the user.
class Responsiveness {
 public:
  Responsiveness() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      if (last_ != Clock::time_point{}) worst_ = std::max(worst_, now - last_);
      last_ = now;
    });
    timer_.start();
  }
  double WorstMs() const { return Ms(worst_); }

 private:
  QTimer timer_;
  Clock::time_point last_{};
  Clock::duration worst_{};
};

struct SearchFigures {
  int rows = 0;
  int extended = 0;
  std::size_t configured = 0;
  double firstReplyToLastRowMs = 0;
  double workerDoneMs = 0;  // first query to the exchange's end
  double worstStallMs = 0;
  int batches = 0;
};

// One click on "Find Reader Devices" with the real waits.
SearchFigures Search(qm::MainWindow& dlg, qm::sim::Simulator& sim,
                     std::atomic<std::int64_t>& firstQueryNs) {
  SearchFigures f;
  QAbstractItemModel* readers = Model(dlg, qm::IDC_DEVICE_LIST);
  Clock::time_point lastRow{};
  QObject::connect(readers, &QAbstractItemModel::rowsInserted, [&] { lastRow = Clock::now(); });
  (void)sim;
  const int batchesBefore = dlg.frontEnd().BatchCount();
  Responsiveness responsiveness;
  qobject_cast<QPushButton*>(dlg.control(qm::IDC_FIND_DEVICES))->click();
  // The search's last line, as the window shows it in its language.
  const QString found = qm::LocalText(QStringLiteral("...Finished. Found 7 devices"));
  const QString lastLine = found.left(found.indexOf(QLatin1Char('7')));
  Spin([&] { return ActivityHas(dlg, lastLine); }, std::chrono::seconds(60));
  const auto finished = Clock::now();
  Spin([&] { return !dlg.RunningOperation(); }, std::chrono::seconds(10));
  QApplication::processEvents();

  const Clock::time_point firstQuery{std::chrono::nanoseconds(firstQueryNs.load())};
  f.rows = readers->rowCount();
  for (int row = 0; row < f.rows; ++row) {
    f.extended += readers->index(row, 2).data().toString() == QStringLiteral("V1.0.4");
  }
  f.configured = dlg.service().TableSnapshot().ConfiguredCount();
  f.firstReplyToLastRowMs = lastRow == Clock::time_point{} ? -1 : Ms(lastRow - firstQuery);
  f.workerDoneMs = Ms(finished - firstQuery);
  f.worstStallMs = responsiveness.WorstMs();
  f.batches = dlg.frontEnd().BatchCount() - batchesBefore;
  return f;
}

std::unique_ptr<qm::sim::Simulator> StartSimulator(
    int readers, std::atomic<std::int64_t>& firstQueryNs,
    const std::function<void(qm::sim::Options&)>& adjust = {}) {
  qm::sim::Options options;
  options.readers = qm::sim::MakeReaders(readers, "127.0.1.1");
  if (adjust) adjust(options);
  options.record = false;
  options.onReceive = [&firstQueryNs](const qm::sim::Received& d) {
    if (d.bytes.size() > 3 && d.bytes[3] == 0xF6) {
      std::int64_t expected = 0;
      firstQueryNs.compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
    }
  };
  auto sim = std::make_unique<qm::sim::Simulator>(options);
  if (int err = sim->Start(); err != 0) {
    std::printf("simulator failed to start: %s\n", std::strerror(err));
    std::exit(1);
  }
  return sim;
}

void Discovery(int readers) {
  std::atomic<std::int64_t> firstQueryNs{0};
  auto sim = StartSimulator(readers, firstQueryNs);
  auto dlg = OpenWindow();
  const SearchFigures f = Search(*dlg, *sim, firstQueryNs);
  std::printf("| %5d | %5d | %5d | %5zu | %8.0f ms | %7.0f ms | %5.0f ms | %d |\n", readers, f.rows,
              f.extended, f.configured, f.firstReplyToLastRowMs, f.workerDoneMs, f.worstStallMs,
              f.batches);
}

// Populations that are not all prompt: readers 200-800 ms behind their
// neighbours, lost replies, readers that never send their configuration.
void LateReaders() {
  std::printf(
      "| population | rows | extended versions | configurations | first query to the summary "
      "line | incomplete line |\n|---|---|---|---|---|---|\n");
  struct Population {
    const char* name;
    int readers;
    std::function<void(qm::sim::Options&)> adjust;
  };
  auto late = [](int delayMs) {
    return [delayMs](qm::sim::Options& o) {
      for (std::size_t i = 100; i < o.readers.size(); ++i) o.readers[i].replyDelayMs = delayMs;
    };
  };
  const Population populations[] = {
      {"100 prompt + 100 answering 300 ms late", 200, late(300)},
      {"100 prompt + 100 answering 800 ms late", 200, late(800)},
      {"200, 10% of version and configuration replies lost", 200,
       [](qm::sim::Options& o) { o.dropPercent = 10; }},
      {"200, 50% of version and configuration replies lost", 200,
       [](qm::sim::Options& o) { o.dropPercent = 50; }},
      {"200, of which 10 never send their configuration", 200,
       [](qm::sim::Options& o) {
         for (std::size_t i = 190; i < o.readers.size(); ++i) {
           o.readers[i].answersConfiguration = false;
         }
       }},
      {"200, all prompt", 200, {}},
  };
  for (const Population& p : populations) {
    std::atomic<std::int64_t> firstQueryNs{0};
    auto sim = StartSimulator(p.readers, firstQueryNs, p.adjust);
    auto dlg = OpenWindow();
    const SearchFigures f = Search(*dlg, *sim, firstQueryNs);
    const bool incomplete = ActivityHas(*dlg, "Not every reader answered");
    std::printf("| %s | %d | %d | %zu | %.0f ms | %s |\n", p.name, f.rows, f.extended, f.configured,
                f.workerDoneMs, incomplete ? "yes" : "no");
  }
}

// Lines posted by a worker while the list holds `before` lines: the window's
// thread time to take in `count` of them, per line.
double LineCostUs(qm::MainWindow& dlg, int count) {
  qm::Progress& progress = dlg.frontEnd();
  std::thread worker([&] {
    for (int i = 0; i < count; ++i) {
      qm::PostActivity(progress, "Received Configuration Response from 127.0.%d.%d", i / 250,
                       i % 250);
    }
  });
  worker.join();
  QElapsedTimer timer;
  timer.start();
  dlg.frontEnd().Flush();
  QApplication::processEvents();  // the redraw the batch asked for
  return static_cast<double>(timer.nsecsElapsed()) / 1000.0 / count;
}

void FillTo(qm::MainWindow& dlg, int lines) {
  QAbstractItemModel* model = Model(dlg, qm::IDC_ACTIVITY_LIST);
  qm::Progress& progress = dlg.frontEnd();
  while (model->rowCount() < lines) {
    const int missing = lines - model->rowCount();
    std::thread worker([&] {
      for (int i = 0; i < std::min(missing, 5000); ++i) {
        qm::PostActivity(progress, "Worker: Received Msg:%08x", i);
      }
    });
    worker.join();
    dlg.frontEnd().Flush();
  }
  QApplication::processEvents();
}

void Lines() {
  auto dlg = OpenWindow();
  constexpr int kSample = 1000;
  FillTo(*dlg, 1000);
  double at1000 = 0;
  for (int i = 0; i < 3; ++i) at1000 += LineCostUs(*dlg, kSample) / 3;
  FillTo(*dlg, 60000);
  double at60000 = 0;
  for (int i = 0; i < 3; ++i) at60000 += LineCostUs(*dlg, kSample) / 3;
  FillTo(*dlg, qm::kMaxActivityLines);
  const double full = LineCostUs(*dlg, kSample);  // each line drops the oldest
  std::printf(
      "activity line, window's thread: %.2f us at 1,000 lines; %.2f us at 60,000 "
      "(ratio %.2f, target at most 1.5); %.2f us in a full list of 65,535\n",
      at1000, at60000, at60000 / at1000, full);
}

void SelectAll() {
  auto dlg = OpenWindow();
  FillTo(*dlg, qm::kMaxActivityLines);
  auto* list = qobject_cast<qm::ActivityListBox*>(dlg->control(qm::IDC_ACTIVITY_LIST));
  QElapsedTimer timer;
  timer.start();
  qm::OnResponsesCommand(dlg->frontEnd(), *list, qm::ID_RESPONSES_SELECT_ALL);
  QApplication::processEvents();
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  const auto selected = list->selectionModel()->selection();
  long rows = 0;
  for (const QItemSelectionRange& range : selected) rows += range.height();
  std::printf("Select All Responses at %d lines: %.1f ms (target under 100 ms), %ld selected\n",
              list->model()->rowCount(), ms, rows);
}

// 2-byte datagrams at `perSecond` to the tool's port while a search of 3
// readers runs with the real waits.
void Flood(int perSecond, int seconds) {
  std::atomic<std::int64_t> firstQueryNs{0};
  auto sim = StartSimulator(3, firstQueryNs);
  auto dlg = OpenWindow();
  std::atomic<long> sent{0};
  std::thread flood([&] {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.250", &from.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(qm::LocalPort);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const std::uint8_t bytes[2] = {0x12, 0x34};
    const auto start = Clock::now();
    auto next = start;
    const int perMs = perSecond / 1000;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
      for (int i = 0; i < perMs; ++i) {
        if (::sendto(fd, bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
            2) {
          ++sent;
        }
      }
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
    }
    ::close(fd);
  });
  // The flood keeps its full length whether the search ends first or not.
  const SearchFigures f = Search(*dlg, *sim, firstQueryNs);
  flood.join();
  std::printf(
      "flood of %d short datagrams/s for %d s (%ld sent) during a search of 3 readers: %d "
      "listed, %d with extended version, %zu with configuration; worker done %.0f ms after the "
      "first query (target: within 8,000 ms); window's longest stall %.0f ms\n",
      perSecond, seconds, sent.load(), f.rows, f.extended, f.configured, f.workerDoneMs,
      f.worstStallMs);
}

// One search on the adapter with this address against whatever answers
// there: readersim in a process of its own, or a host forging replies. The
// window's rows and this process's peak memory, no simulator in it.
void External(const std::string& address) {
  auto dlg = OpenWindow([address] {
    return std::optional<std::vector<qm::AdapterInfo>>(
        std::vector<qm::AdapterInfo>{{"bench (external)", address, false}});
  });
  QAbstractItemModel* readers = Model(*dlg, qm::IDC_DEVICE_LIST);
  const auto start = Clock::now();
  qobject_cast<QPushButton*>(dlg->control(qm::IDC_FIND_DEVICES))->click();
  Spin([&] { return !dlg->RunningOperation(); }, std::chrono::seconds(120));
  const auto done = Clock::now();
  QApplication::processEvents();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Row by row, as the window reads them: a snapshot would copy them all.
  std::size_t configured = 0;
  for (int row = 0; row < readers->rowCount(); ++row) {
    const auto entry = dlg->service().Reader(row);
    configured += entry && qm::HasConfiguration(*entry);
  }
  std::printf("search on %s: %d rows, %zu with configuration, %.0f ms, peak memory %ld MB\n",
              address.c_str(), readers->rowCount(), configured, Ms(done - start),
              usage.ru_maxrss / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // As the program's main sets them.
  ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  ::mallopt(M_ARENA_MAX, 1);
  QApplication app(argc, argv);
  // In the desktop's language, as the window starts (LANG=de_DE.UTF-8 for
  // the German window).
  qm::InstallTranslators(app);
  const std::string part = argc > 1 ? argv[1] : "all";
  const bool all = part == "all";
  if (all || part == "discovery") {
    std::printf(
        "| readers | rows | extended versions | configurations | first reply to last row "
        "| worker done | longest stall | batches |\n|---|---|---|---|---|---|---|---|\n");
    std::vector<int> counts = {5000};
    if (!all && argc > 2) {
      counts.clear();
      for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    }
    for (int n : counts) Discovery(n);
  }
  if (all || part == "late") LateReaders();
  if (all || part == "lines") Lines();
  if (all || part == "selectall") SelectAll();
  if (all || part == "flood") Flood(20000, 8);
  if (part == "external" && argc > 2) External(argv[2]);
  return 0;
}
