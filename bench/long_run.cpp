// A long session of the real window (offscreen platform): forty discoveries
// against 3,000 simulated readers over real UDP, then the process's memory,
// threads and open files after the 10th discovery against after the last.
// By the 10th the activity list is full and every cache has its size, so
// anything that still grows is a leak. Fails (exit 1) when threads or open
// files grow at all, or memory by more than a fifth. Run it through
// scripts/in-netns.sh:
//
//   scripts/in-netns.sh build/bench/long_run 2>/dev/null
//   scripts/in-netns.sh build/bench/long_run 60 5000 2>/dev/null   # discoveries, readers
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>
#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <thread>

#include "engine/reader_service.h"
#include "gui/data/resource_ids.h"
#include "gui/main_window.h"
#include "gui/qt_front_end.h"
#include "simulator.h"
#include "window_setup.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Usage {
  long rssKb = 0;
  long threads = 0;  // without the thread pools' workers
  long pooled = 0;   // idle or busy workers of Qt's thread pools
  long fds = 0;
  std::multiset<std::string> what;  // thread names and descriptor targets
};

long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  }
  return -1;
}

// Entries of a /proc directory; the iterator's own descriptor is counted
// every time, so it cancels out in a comparison.
long Entries(const char* dir) {
  long n = 0;
  for (auto it = std::filesystem::directory_iterator(dir);
       it != std::filesystem::directory_iterator(); ++it) {
    ++n;
  }
  return n;
}

// Every thread by its name and every descriptor by what it points at, so
// that a failure says what grew.
std::multiset<std::string> Names() {
  std::multiset<std::string> names;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.insert("thread " + name);
  }
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const auto target = std::filesystem::read_symlink(fd.path(), error);
    // Pipe, socket and anonymous inode numbers differ between two
    // descriptors of one kind; only the kind is compared.
    std::string text = error ? std::string("?") : target.string();
    if (const auto colon = text.find(":["); colon != std::string::npos) text.resize(colon);
    names.insert("descriptor " + text);
  }
  return names;
}

// Qt's thread pools (image scaling and conversion, drawing) keep a worker
// for 30 s after its last task, in its own malloc arena; whether one is alive
// at a measurement depends on the moment, not on a leak, and not every pool
// is one this program can empty. The global pool is emptied and freed memory
// handed back before every measurement; pool workers are counted apart, and
// must stay within what a pool may keep.
Usage Measure() {
  QThreadPool::globalInstance()->waitForDone();
  malloc_trim(0);
  Usage usage{StatusKb("VmRSS:"), Entries("/proc/self/task"), 0, Entries("/proc/self/fd"), Names()};
  usage.pooled = static_cast<long>(usage.what.count("thread Thread (pooled)"));
  usage.threads -= usage.pooled;
  return usage;
}

}  // namespace

using qm::bench::Spin;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int discoveries = argc > 1 ? std::atoi(argv[1]) : 40;
  const int readers = argc > 2 ? std::atoi(argv[2]) : 3000;
  constexpr int kBaseline = 10;
  if (discoveries <= kBaseline || readers < 1) {
    std::printf("usage: long_run [discoveries > %d] [readers]\n", kBaseline);
    return 2;
  }

  qm::sim::Options options;
  options.readers = qm::sim::MakeReaders(readers, "127.0.1.1");
  options.record = false;
  qm::sim::Simulator sim(options);
  if (const int err = sim.Start(); err != 0) {
    std::printf("simulator failed to start: %s\n", std::strerror(err));
    return 1;
  }

  auto dlg = qm::bench::OpenWindow();
  qm::ReaderService& service = dlg->service();
  // Two firmware queries 150 ms apart find every simulated reader; the
  // later waits end on their own once the replies stop.
  qm::ExchangeTiming timing = service.Timing();
  timing.firmwareQuerySends = 2;
  timing.firmwareWaitMs = 150;
  service.SetTiming(timing);

  auto* lines = qobject_cast<QAbstractItemView*>(dlg->control(qm::IDC_ACTIVITY_LIST))->model();
  auto* rows = qobject_cast<QAbstractItemView*>(dlg->control(qm::IDC_DEVICE_LIST))->model();
  bool finished = false;
  QObject::connect(lines, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int first, int last) {
                     for (int row = first; row <= last; ++row) {
                       finished = finished || lines->index(row, 0).data().toString().startsWith(
                                                  QStringLiteral("...Finished. Found"));
                     }
                   });
  auto* find = qobject_cast<QPushButton*>(dlg->control(qm::IDC_FIND_DEVICES));
  QApplication::processEvents();

  std::printf("long run: %d discoveries of %d simulated readers, the real window (offscreen)\n",
              discoveries, readers);
  std::printf(
      "| discovery | readers listed | with configuration | activity lines | seconds | RSS | "
      "threads "
      "| open files |\n|---|---|---|---|---|---|---|---|\n");
  Usage baseline;
  Usage last;
  const auto start = Clock::now();
  for (int n = 1; n <= discoveries; ++n) {
    finished = false;
    const auto began = Clock::now();
    find->click();
    const bool done = Spin([&] { return finished; }, std::chrono::seconds(120)) &&
                      Spin([&] { return !dlg->RunningOperation(); }, std::chrono::seconds(30));
    if (!done) {
      std::printf("discovery %d did not finish within its time\n", n);
      return 1;
    }
    dlg->frontEnd().Flush();
    QApplication::processEvents();
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    last = Measure();
    if (n == kBaseline) baseline = last;
    if (n == 1 || n % 5 == 0 || n == discoveries) {
      std::printf("| %d | %d | %zu | %d | %.2f | %.1f MB | %ld | %ld |\n", n, rows->rowCount(),
                  service.TableSnapshot().ConfiguredCount(), lines->rowCount(), seconds,
                  last.rssKb / 1024.0, last.threads, last.fds);
    }
    std::fflush(stdout);
  }
  const double total = std::chrono::duration<double>(Clock::now() - start).count();

  const double growth = 100.0 * (last.rssKb - baseline.rssKb) / baseline.rssKb;
  const bool rssOk = last.rssKb <= baseline.rssKb + baseline.rssKb / 5;
  const long poolLimit = 2L * std::max(1, QThread::idealThreadCount());
  const bool threadsOk = last.threads <= baseline.threads && last.pooled <= poolLimit;
  const bool fdsOk = last.fds <= baseline.fds;
  std::printf(
      "after discovery %d -> %d: RSS %.1f -> %.1f MB (%+.1f%%, limit +20%%), threads %ld -> %ld, "
      "open files %ld -> %ld (neither may grow), pool workers %ld (at most %ld); %.0f s in all: "
      "%s\n",
      kBaseline, discoveries, baseline.rssKb / 1024.0, last.rssKb / 1024.0, growth,
      baseline.threads, last.threads, baseline.fds, last.fds, last.pooled, poolLimit, total,
      rssOk && threadsOk && fdsOk ? "PASS" : "FAIL");
  if (!threadsOk || !fdsOk) {
    std::vector<std::string> grown;
    std::set_difference(last.what.begin(), last.what.end(), baseline.what.begin(),
                        baseline.what.end(), std::back_inserter(grown));
    for (const std::string& name : grown) std::printf("  new since discovery %d: %s\n",
                                                      kBaseline, name.c_str());
  }
  dlg.reset();
  sim.Stop();
  return rssOk && threadsOk && fdsOk ? 0 : 1;
}
