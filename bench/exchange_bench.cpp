// Measures the reader exchanges on loopback inside a private network
// namespace (run it through scripts/in-netns.sh):
//   1. readers found out of N for N simulated readers answering at once, and
//      the datagrams the kernel dropped for want of receive buffer;
//   2. datagrams handled per second by the receive worker against a bare
//      recvmsg loop on the same machine, each draining bursts of datagrams
//      queued before it reads, so the reader's speed is measured alone;
//   3. CPU time of a discovery that finds no reader, against its wall time.
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/trace.h"
#include "base/udp_endpoint.h"
#include "engine/call_state.h"
#include "engine/exchange.h"
#include "engine/reader_service.h"
#include "protocol/codec.h"
#include "simulator.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// UDP counters of this network namespace, from /proc/net/snmp.
long UdpCounter(const std::string& name) {
  std::ifstream in("/proc/net/snmp");
  std::string header, values;
  while (std::getline(in, header) && std::getline(in, values)) {
    if (header.rfind("Udp:", 0) != 0) continue;
    std::istringstream h(header), v(values);
    std::string key, value;
    while (h >> key && v >> value) {
      if (key == name) return std::atol(value.c_str());
    }
  }
  return -1;
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Progress that only counts: the service alone is measured here; the window
// has a benchmark of its own.
class CountingProgress final : public qm::Progress {
 public:
  void ActivityLine(std::string) override { ++lines; }
  void ReadersCleared() override {}
  void ReaderFound(int, const qm::DeviceEntry&) override { ++readers; }
  void ReaderUpdated(int, const qm::DeviceEntry&, qm::ReaderChange) override { ++updates; }
  std::atomic<long> readers{0}, updates{0}, lines{0};
};

qm::AdapterQuery NoAdapters() {
  return [] { return std::optional<std::vector<qm::AdapterInfo>>{}; };
}

void ReadersFound(int count) {
  qm::sim::Options options;
  options.readers = qm::sim::MakeReaders(count, "127.0.1.1");
  qm::sim::Simulator sim(options);
  if (int err = sim.Start(); err != 0) {
    std::printf("simulator failed to start: %s\n", std::strerror(err));
    std::exit(1);
  }
  CountingProgress progress;
  qm::ReaderService service(progress, NoAdapters());
  long dropsBefore = UdpCounter("RcvbufErrors");
  auto start = Clock::now();
  const qm::Discovery discovery = service.Discover("127.0.0.1");
  const int result = discovery.error ? 1 : 0;
  double wall = Seconds(Clock::now() - start);
  long drops = UdpCounter("RcvbufErrors") - dropsBefore;
  const qm::DeviceTable table = service.TableSnapshot();
  std::size_t found = table.Count();
  const std::size_t extended = table.ExtendedVersionCount();
  const std::size_t configured = table.ConfiguredCount();
  std::printf("| %5d | %5zu | %5zu | %5zu | %7ld | %5.2f s | %d |\n", count, found, extended,
              configured, drops, wall, result);
}

// Queues `count` ConfigurationResponses from 127.0.0.2 on the receiver's
// port before anyone reads them, so the receiver's own speed is measured,
// not the sender's.
void Prefill(int count) {
  int fd = -1;
  qm::UdpEndpoint::Open(fd);
  qm::UdpEndpoint::Bind(fd, "127.0.0.2", 40000);
  std::vector<std::uint8_t> reply(124, 0);
  reply[3] = qm::ConfigurationResponse;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(qm::LocalPort);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < count; ++i) {
    ::sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  qm::UdpEndpoint::Close(fd);
}

int BoundReceiver() {
  int fd = -1;
  qm::UdpEndpoint::Open(fd);
  qm::UdpEndpoint::SetOptions(fd);
  if (qm::UdpEndpoint::Bind(fd, "127.0.0.1", qm::LocalPort) != 0) {
    std::printf("cannot bind 127.0.0.1:%d\n", qm::LocalPort);
    std::exit(1);
  }
  return fd;
}

// A burst that fits the raised receive buffer, taken this many times.
constexpr int kBurst = 4000;
constexpr int kRounds = 25;

double BareLoopRate() {
  int fd = BoundReceiver();
  std::uint8_t buffer[qm::kReceiveBufferSize];
  sockaddr_in from{};
  iovec iov{buffer, sizeof buffer};
  Clock::duration busy{};
  long handled = 0;
  for (int round = 0; round < kRounds; ++round) {
    Prefill(kBurst);
    auto start = Clock::now();
    for (;;) {
      std::memset(buffer, 0, sizeof buffer);
      msghdr msg{};
      msg.msg_name = &from;
      msg.msg_namelen = sizeof from;
      msg.msg_iov = &iov;
      msg.msg_iovlen = 1;
      if (::recvmsg(fd, &msg, MSG_TRUNC | MSG_DONTWAIT) <= 0) break;
      ++handled;
    }
    busy += Clock::now() - start;
  }
  qm::UdpEndpoint::Close(fd);
  return handled / Seconds(busy);
}

double WorkerRate() {
  CountingProgress progress;
  qm::DeviceTable table;
  qm::MessageLog log;
  Clock::duration busy{};
  long handled = 0;
  for (int round = 0; round < kRounds; ++round) {
    qm::CallState call(table, log, progress, qm::ExchangeTiming{}, std::stop_token{});
    qm::Exchange exchange(call);
    const int fd = BoundReceiver();
    Prefill(kBurst);
    auto start = Clock::now();
    exchange.Start(fd);
    // Every ConfigurationResponse the worker handles signals the reply event
    // once; the eventfd counter adds the signals up. It is read every 100 us
    // rather than waited on, so that this thread is not woken per datagram.
    std::uint64_t seen = 0;
    auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (seen < static_cast<std::uint64_t>(kBurst) && Clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      std::uint64_t value = 0;
      if (::read(call.replies.Fd(), &value, sizeof value) > 0) seen += value;
    }
    busy += Clock::now() - start;
    handled += static_cast<long>(seen);
  }
  return handled / Seconds(busy);
}

void IdleDiscovery() {
  CountingProgress progress;
  qm::ReaderService service(progress, NoAdapters());
  double cpu = CpuSeconds();
  auto start = Clock::now();
  service.Discover("127.0.0.1");
  double wall = Seconds(Clock::now() - start);
  std::printf("idle discovery: %.1f ms CPU over %.2f s wall (target: under 50 ms)\n",
              (CpuSeconds() - cpu) * 1000, wall);
}

}  // namespace

// exchange_bench [N ...]: reader counts for part 1 (default 100 1000 5000);
// "exchange_bench rate" runs part 2 alone (for profiling).
int main(int argc, char** argv) {
  std::vector<int> counts = {100, 1000, 5000};
  const bool rateOnly = argc == 2 && std::string(argv[1]) == "rate";
  if (rateOnly) {
    counts.clear();
  } else if (argc > 1) {
    counts.clear();
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  }
  std::printf("1. readers found in one discovery\n\n");
  std::printf(
      "| readers | found | with extended version | with configuration | kernel drops | wall | "
      "result |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (int n : counts) ReadersFound(n);

  std::printf("\n2. datagrams handled per second (%d bursts of %d queued datagrams)\n\n", kRounds,
              kBurst);
  long dropsBefore = UdpCounter("RcvbufErrors");
  double bare = BareLoopRate();
  double worker = WorkerRate();
  std::printf("kernel drops during the bursts: %ld\n", UdpCounter("RcvbufErrors") - dropsBefore);
  std::printf(
      "bare recvmsg loop: %.0f/s; receive worker: %.0f/s; ratio %.2f (target: at least 0.33)\n",
      bare, worker, worker / bare);

  if (rateOnly) return 0;
  std::printf("\n3. CPU time of a discovery with no reader\n\n");
  IdleDiscovery();
  return 0;
}
