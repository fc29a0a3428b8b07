// Measures the reader exchanges on loopback inside a private network
// namespace (run it through scripts/in-netns.sh):
//   1. readers found out of N for N simulated readers answering at once, and
//      the datagrams the kernel dropped for want of receive buffer;
//   2. datagrams handled per second by the receive worker against a bare
//      recvmsg loop on the same machine;
//   3. CPU time of a discovery that finds no reader, against its wall time.
#include <netinet/in.h>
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

#include "logging/activity.h"
#include "platform/memory_port.h"
#include "platform/udp_endpoint.h"
#include "protocol/codec.h"
#include "protocol/exchange.h"
#include "shell/app_context.h"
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

qm::AdapterQuery NoAdapters() {
  return [] { return std::optional<std::vector<qm::AdapterInfo>>{}; };
}

void UseLoopback(qm::AppContext& ctx) {
  ctx.AdapterList = {"127.0.0.1"};
  ctx.SelectedAdapterIndex = 0;
}

void ReadersFound(int count) {
  qm::sim::Options options;
  options.readers = qm::sim::MakeReaders(count, "127.0.1.1");
  qm::sim::Simulator sim(options);
  if (int err = sim.Start(); err != 0) {
    std::printf("simulator failed to start: %s\n", std::strerror(err));
    std::exit(1);
  }
  qm::MemoryPort port;
  qm::AppContext ctx(port, NoAdapters());
  UseLoopback(ctx);
  long dropsBefore = UdpCounter("RcvbufErrors");
  auto start = Clock::now();
  std::string error;
  int result = qm::DiscoverReaderDevices(&ctx, &error);
  double wall = Seconds(Clock::now() - start);
  long drops = UdpCounter("RcvbufErrors") - dropsBefore;
  std::size_t found = ctx.DeviceList.Count();
  std::size_t configured = 0;
  for (const auto& e : ctx.DeviceList.Snapshot()) configured += !e.ConfigIpText.empty();
  std::printf("| %5d | %5zu | %5zu | %7ld | %5.2f s | %d |\n", count, found, configured, drops, wall,
              result);
}

// Sends FirmwareResponse-sized ConfigurationResponses from 127.0.0.2 to
// 127.0.0.1:30719 as fast as the socket takes them, until stop.
void Blast(std::atomic<bool>& stop) {
  int fd = -1;
  qm::UdpEndpoint::Open(fd);
  qm::UdpEndpoint::Bind(fd, "127.0.0.2", 40000);
  std::vector<std::uint8_t> reply(124, 0);
  reply[3] = qm::ConfigurationResponse;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(qm::LocalPort);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  while (!stop.load(std::memory_order_relaxed)) {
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

constexpr double kRateSeconds = 2.0;

double BareLoopRate() {
  int fd = BoundReceiver();
  timeval tv{0, 100000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::atomic<bool> stop{false};
  std::thread sender(Blast, std::ref(stop));
  std::uint8_t buffer[qm::kReceiveBufferSize];
  sockaddr_in from{};
  iovec iov{buffer, sizeof buffer};
  long handled = 0;
  auto start = Clock::now();
  auto end = start + std::chrono::duration<double>(kRateSeconds);
  while (Clock::now() < end) {
    std::memset(buffer, 0, sizeof buffer);
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    if (::recvmsg(fd, &msg, MSG_TRUNC) > 0) ++handled;
  }
  double rate = handled / Seconds(Clock::now() - start);
  stop = true;
  sender.join();
  qm::UdpEndpoint::Close(fd);
  return rate;
}

double WorkerRate() {
  qm::MemoryPort port;
  qm::AppContext ctx(port, NoAdapters());
  int fd = BoundReceiver();
  ctx.ReaderSocket = fd;
  ctx.ReplyEvent = qm::Event::Named("ReceivedEvent");
  ctx.ReplyEvent->Reset();
  qm::InitTask(ctx.ReceiveTask, "BenchWorker", qm::ReceiveWorker, &ctx);
  std::atomic<bool> stop{false};
  std::thread sender(Blast, std::ref(stop));
  qm::StartTask(ctx.ReceiveTask);
  // Every ConfigurationResponse the worker handles signals the reply event
  // once; the eventfd counter adds the signals up.
  auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(kRateSeconds));
  std::uint64_t handled = 0;
  [[maybe_unused]] auto n = ::read(ctx.ReplyEvent->Fd(), &handled, sizeof handled);
  double rate = handled / Seconds(Clock::now() - start);
  stop = true;
  sender.join();
  qm::RequestStop(ctx.ReceiveTask);
  qm::JoinTask(ctx.ReceiveTask);
  qm::UdpEndpoint::Close(fd);
  ctx.ReaderSocket = -1;
  return rate;
}

void IdleDiscovery() {
  qm::MemoryPort port;
  qm::AppContext ctx(port, NoAdapters());
  UseLoopback(ctx);
  double cpu = CpuSeconds();
  auto start = Clock::now();
  std::string error;
  qm::DiscoverReaderDevices(&ctx, &error);
  double wall = Seconds(Clock::now() - start);
  std::printf("idle discovery: %.1f ms CPU over %.2f s wall (target: under 50 ms)\n",
              (CpuSeconds() - cpu) * 1000, wall);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts = {100, 1000, 5000};
  if (argc > 1) {
    counts.clear();
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  }
  std::printf("1. readers found in one discovery\n\n");
  std::printf("| readers | found | with configuration | kernel drops | wall | result |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (int n : counts) ReadersFound(n);

  std::printf("\n2. datagrams handled per second (%.0f s each)\n\n", kRateSeconds);
  double bare = BareLoopRate();
  double worker = WorkerRate();
  std::printf("bare recvmsg loop: %.0f/s; receive worker: %.0f/s; ratio %.2f (target: at least 0.33)\n",
              bare, worker, worker / bare);

  std::printf("\n3. CPU time of a discovery with no reader\n\n");
  IdleDiscovery();
  return 0;
}
