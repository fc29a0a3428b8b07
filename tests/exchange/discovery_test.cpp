// "Find Reader Devices" against the reader simulator over loopback.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "exchange_fixture.h"
#include "base/udp_endpoint.h"

namespace qm::test {
namespace {

// Started again as "the second copy" (QM_SECOND_COPY set), this program sets
// up the reader socket exactly as the tool does, says "ready" and holds it
// until its standard input closes.
[[noreturn]] void RunSecondCopy() {
  int fd = -1;
  if (UdpEndpoint::Open(fd) != 0) std::_Exit(2);
  UdpEndpoint::SetOptions(fd);
  if (UdpEndpoint::Bind(fd, std::getenv("QM_SECOND_COPY"), LocalPort) != 0) std::_Exit(3);
  if (::write(STDOUT_FILENO, "ready\n", 6) != 6) std::_Exit(4);
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
  std::_Exit(0);
}

[[maybe_unused]] const bool kSecondCopy = [] {
  if (std::getenv("QM_SECOND_COPY") != nullptr) RunSecondCopy();
  return false;
}();

// This test program running as the second copy, holding the port on address.
class SecondCopy {
 public:
  explicit SecondCopy(const char* address) {
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(toChild[0], STDIN_FILENO);
      ::dup2(fromChild[1], STDOUT_FILENO);
      ::setenv("QM_SECOND_COPY", address, 1);
      ::execl("/proc/self/exe", "exchange_tests", static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    char ready[6] = {};
    ready_ = ::read(fromChild[0], ready, sizeof ready) == 6;
    ::close(fromChild[0]);
  }
  ~SecondCopy() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool Ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool ready_ = false;
};

constexpr const char* kBindText =
    "Bind socket failed.  Another application is bound this UDP socket 30719.\n\nFind and "
    "close that application and try again";

class DiscoveryTest : public ExchangeTest {
 protected:
  // Waits until the search has opened its socket (its first line is out).
  void AwaitSocket(std::string_view adapter = "127.0.0.1") {
    const std::string line = "Finding Reader Devices for " + std::string(adapter) + "...";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Has(Activity(), line)) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the search never opened its socket";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  Discovery found;
};

TEST_F(DiscoveryTest, OneReaderIsListedWithAllItReports) {
  auto readers = sim::MakeReaders(1);
  readers[0] = Configured(readers[0], {10, 0, 0, 5}, 24, {10, 0, 0, 1});
  StartSimulator(With(readers));
  // All ten firmware queries at their real waits, as a search of unknown
  // readers sends them.
  timing = ExchangeTiming{};
  StartLog();

  found = Discover();
  service->Log().StopLogging();

  EXPECT_EQ(Rows(), std::vector<Lines>{RowOf(readers[0])});
  ASSERT_EQ(Table().Count(), 1u);
  const DeviceEntry entry = *Table().At(0);
  EXPECT_EQ(entry.IdText, readers[0].id);
  EXPECT_EQ(entry.VersionText, std::to_string(readers[0].version));
  EXPECT_EQ(entry.ExtendedVersionText, readers[0].extendedVersion);
  ExpectConfiguration(entry, readers[0]);
  EXPECT_FALSE(entry.ConfigAutoIp || entry.ConfigDhcp || entry.ConfigBootP);

  EXPECT_EQ(
      Activity(),
      (Lines{" ", "Finding Reader Devices for 127.0.0.1...",
             "Received Firmware Response from 127.0.0.2", "Getting Extended Version for devices...",
             "Received Extended Version Response from 127.0.0.2",
             "Getting Configuration Version...", "Received Configuration Response from 127.0.0.2",
             "...Finished. Found 1 device\n"}));
  EXPECT_FALSE(found.error);

  EXPECT_EQ(LogLines("(->)"),
            (Lines{"000100f6 (Broadcast) ", "000000f6 (Broadcast) ", "000100f6 (Broadcast) ",
                   "000000f6 (Broadcast) ", "000100f6 (Broadcast) ", "000000f6 (Broadcast) ",
                   "000100f6 (Broadcast) ", "000000f6 (Broadcast) ", "000100f6 (Broadcast) ",
                   "000000f6 (Broadcast) ", "000000f4 (Broadcast) ", "000000f8 (Broadcast) "}));
  // Every reply is logged whole, with its sender, before it is decoded.
  std::string types;
  for (const std::string& line : LogLines("(<-)")) {
    ASSERT_GE(line.size(), 8u + 14u);
    EXPECT_EQ(line.substr(line.size() - 13), " (127.0.0.2) ");
    types += line.substr(6, 2) + " ";
  }
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "f7 ";
  EXPECT_EQ(types, expected + "f5 f9 ");

  // A second search starts from an empty table: the reader is listed once.
  timing.expectedReaders = 1;
  found = Discover();
  EXPECT_EQ(Rows(), std::vector<Lines>{RowOf(readers[0])});
}

TEST_F(DiscoveryTest, ThreeReadersAreListedInArrivalOrder) {
  auto readers = sim::MakeReaders(3);
  for (int i = 0; i < 3; ++i) {
    const auto n = static_cast<std::uint8_t>(i);
    readers[i] =
        Configured(readers[i], {10, 0, n, 5}, static_cast<std::uint8_t>(16 + n), {10, 0, n, 1});
  }
  StartSimulator(With(readers));

  found = Discover();

  EXPECT_EQ(Rows(), (std::vector<Lines>{RowOf(readers[0]), RowOf(readers[1]), RowOf(readers[2])}));
  ASSERT_EQ(Table().Count(), 3u);
  // Every reader's configuration is decoded, not only the first to arrive.
  for (int i = 0; i < 3; ++i) ExpectConfiguration(*Table().At(i), readers[i]);
  EXPECT_EQ(Activity().back(), "...Finished. Found 3 devices\n");
  EXPECT_FALSE(found.error);
}

TEST_F(DiscoveryTest, NoReaderMeansTenQueriesAtFullTimingAndNothingMore) {
  timing = ExchangeTiming{};  // the real 500 ms waits
  sim::Options options = With(sim::MakeReaders(1));
  options.silent = true;
  StartSimulator(options);

  found = Discover();

  const auto received = simulator->ReceivedDatagrams();
  ASSERT_EQ(received.size(), 10u);
  for (std::size_t n = 0; n < received.size(); ++n) {
    EXPECT_EQ(received[n].bytes,
              (ByteVector{0, n % 2 == 0 ? std::uint8_t{1} : std::uint8_t{0}, 0, 0xF6}))
        << n;
    EXPECT_EQ(received[n].to, "255.255.255.255");
    EXPECT_EQ(received[n].from, "127.0.0.1");
    EXPECT_EQ(received[n].fromPort, LocalPort);
  }
  EXPECT_EQ(Activity(),
            (Lines{" ", "Finding Reader Devices for 127.0.0.1...", "...Finished. Found 0 devices\n",
                   "No reader answered: check that 127.0.0.1 is the adapter on the readers' "
                   "network, that they are on its subnet, and that the firewall lets in UDP port "
                   "30719"}));
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(found.error);
}

TEST_F(DiscoveryTest, TakenPortShowsTheBindTextWithTheDisplayAlreadyEmptied) {
  // Leftovers of an earlier search.
  StartSimulator(With(sim::MakeReaders(1)));
  ASSERT_FALSE(Discover().error);
  ASSERT_EQ(Table().Count(), 1u);
  simulator.reset();
  const std::size_t callsBefore = progress.Calls().size();
  BlockLocalPort();

  found = Discover();

  ASSERT_TRUE(found.error);
  EXPECT_EQ(found.error->kind, ServiceError::Kind::PortHeld);
  EXPECT_EQ(found.error->text, kBindText);
  EXPECT_TRUE(found.readers.empty());
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Table().Count(), 0u);
  const Lines calls = progress.Calls();
  EXPECT_EQ(Lines(calls.begin() + static_cast<long>(callsBefore), calls.end()),
            (Lines{"ActivityLine  ", "ReadersCleared"}));
}

TEST_F(DiscoveryTest, ASecondCopyOnThePortGetsTheBindTextInsteadOfASearch) {
  StartSimulator(With(sim::MakeReaders(1)));
  for (const char* held : {"127.0.0.1", "0.0.0.0"}) {
    SCOPED_TRACE(held);
    SecondCopy other(held);
    ASSERT_TRUE(other.Ready());

    found = Discover();

    ASSERT_TRUE(found.error);
    EXPECT_EQ(found.error->text, kBindText);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(simulator->ReceivedDatagrams().empty());
  }
}

TEST_F(DiscoveryTest, UnparsableAdapterAddressBindsAllInterfacesAndGoesOn) {
  // One long first wait, ended once the test's reader is listed.
  timing.firmwareQuerySends = 1;
  timing.firmwareWaitMs = 60000;
  timing.expectedReaders = 1;

  std::jthread search([this] { found = Discover("not-an-address"); });
  AwaitSocket("not-an-address");
  // Only a socket bound to every address receives what is sent to 127.0.0.7.
  SendFrom("127.0.0.2", FirmwareReply(), "127.0.0.7");
  search.join();

  EXPECT_FALSE(found.error);
  const Lines activity = Activity();
  EXPECT_TRUE(Has(activity, "Finding Reader Devices for not-an-address..."));
  EXPECT_EQ(Rows(), (std::vector<Lines>{{"127.0.0.2", "AB", "5", "00-1A-2B-3C-4D-5E"}}));
  EXPECT_TRUE(Has(activity, "...Finished. Found 1 device\n"));
}

TEST_F(DiscoveryTest, MisbehavingReaderIsReportedAndStillListed) {
  const auto readers = sim::MakeReaders(1);
  sim::Options options = With(readers);
  options.misbehave = {sim::Misbehaviour::Zero, sim::Misbehaviour::Short, sim::Misbehaviour::Long,
                       sim::Misbehaviour::Unknown, sim::Misbehaviour::WrongLength};
  StartSimulator(options);

  found = Discover();

  // The zero-length datagrams came first and closed nothing.
  EXPECT_EQ(Rows(), std::vector<Lines>{RowOf(readers[0])});
  ASSERT_EQ(Table().Count(), 1u);
  ExpectConfiguration(*Table().At(0), readers[0]);
  const Lines activity = Activity();
  EXPECT_TRUE(Has(activity, "Worker: recvfrom() failed with error 90"));
  EXPECT_TRUE(Has(activity, "Worker: Received Msg:"));
  EXPECT_TRUE(Has(activity, "...Finished. Found 1 device\n"));
  const Lines traces = Traces();
  EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [](const std::string& line) {
    return line.rfind("Worker: Random Received Message: ", 0) == 0;
  }));
  EXPECT_FALSE(found.error);
}

TEST_F(DiscoveryTest, EveryOneOfManyReadersIsDecodedAndTheSummaryComesLast) {
  constexpr int kReaders = 400;
  StartSimulator(With(sim::MakeReaders(kReaders)));

  found = Discover();

  ASSERT_EQ(Table().Count(), static_cast<std::size_t>(kReaders));
  EXPECT_EQ(Table().ExtendedVersionCount(), static_cast<std::size_t>(kReaders));
  EXPECT_EQ(Table().ConfiguredCount(), static_cast<std::size_t>(kReaders));
  const Lines activity = Activity();
  EXPECT_EQ(activity.back(), "...Finished. Found 400 devices\n");
  EXPECT_EQ(std::count_if(activity.begin(), activity.end(),
                          [](const std::string& line) {
                            return line.rfind("Received Configuration Response from ", 0) == 0;
                          }),
            kReaders);
  for (const Lines& row : Rows()) EXPECT_EQ(row[2], "V1.0.4");
}

TEST_F(DiscoveryTest, AFloodOfShortDatagramsNeitherHoldsUpNorHidesTheReaders) {
  // The worker's own trace of each flood datagram tells the flood how many
  // have been taken. (Shared: the sink and the simulator outlive this body.)
  const auto handledCount = std::make_shared<std::atomic<long>>(0);
  std::atomic<long>& handled = *handledCount;
  SetTraceSinkForTesting([handledCount](std::string_view line) {
    if (line.find("Worker: Received Message: 1234") != std::string_view::npos) ++*handledCount;
  });
  // The readers hold back their first answers until the worker has taken
  // this many flood datagrams: the search hears them through the flood.
  constexpr long kBeforeAnswers = 200;
  const auto gateGaveUp = std::make_shared<std::atomic<bool>>(false);
  sim::Options options = With(sim::MakeReaders(3));
  options.onReceive = [handledCount, gateGaveUp, waited = false](const sim::Received&) mutable {
    if (waited) return;
    waited = true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (handledCount->load() < kBeforeAnswers) {
      if (std::chrono::steady_clock::now() > giveUp) {
        *gateGaveUp = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  const auto readers = options.readers;
  StartSimulator(std::move(options));
  // Firmware queries for as long as the gate may hold the readers; the phase
  // still ends as soon as all three are listed.
  timing.firmwareQuerySends = 240;

  // 2-byte datagrams, sent as fast as the worker takes them, until the
  // search has ended. At most kInFlight wait in the socket at a time, well
  // within its buffer, so a reader's reply is never dropped for want of room.
  constexpr long kInFlight = 48;
  std::atomic<bool> searching{true};
  std::atomic<bool> floodGaveUp{false};
  std::atomic<long> flooded{0};
  std::thread flood([&] {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in source = Address("127.0.0.250", 0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
    sockaddr_in to = Address("127.0.0.1", LocalPort);
    const std::uint8_t bytes[2] = {0x12, 0x34};
    // A search that never ends while flooded fails here instead of hanging.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (searching && !Has(Activity(), "Finding Reader Devices for 127.0.0.1...")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (searching) {
      if (std::chrono::steady_clock::now() > giveUp) {
        floodGaveUp = true;
        break;
      }
      if (flooded.load() - handled.load() >= kInFlight) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        continue;
      }
      if (::sendto(fd, bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 2) {
        ++flooded;
      }
    }
    ::close(fd);
  });
  found = Discover();
  searching = false;
  flood.join();

  EXPECT_FALSE(*gateGaveUp) << "the worker took only " << handled << " flood datagrams";
  // The search ended while the flood went on: a worker that drained it
  // before stopping would have kept the search going until the flood gave up.
  EXPECT_FALSE(floodGaveUp) << "the search did not end while flooded";
  EXPECT_GE(handled.load(), kBeforeAnswers);
  ASSERT_EQ(Table().Count(), 3u);
  for (int i = 0; i < 3; ++i) {
    const DeviceEntry entry = *Table().At(i);
    EXPECT_EQ(entry.ExtendedVersionText, readers[i].extendedVersion);
    ExpectConfiguration(entry, readers[i]);
  }
  const Lines activity = Activity();
  EXPECT_TRUE(Has(activity, "Worker: Received Msg:1234"));
  EXPECT_EQ(activity.back(), "...Finished. Found 3 devices\n");
}

// A caller that names the readers it wants gets each of them whole, however
// early the firmware phase ends for them.
TEST_F(DiscoveryTest, NamedReadersAreListedWithEverythingTheyReport) {
  auto readers = sim::MakeReaders(4);
  readers[3].replyDelayMs = 300;  // the one named reader answers late
  StartSimulator(With(readers));
  timing = ExchangeTiming{};
  char mac[18];
  std::snprintf(mac, sizeof mac, "%02X-%02X-%02X-%02X-%02X-%02X", readers[3].mac[0],
                readers[3].mac[1], readers[3].mac[2], readers[3].mac[3], readers[3].mac[4],
                readers[3].mac[5]);
  timing.expectedMacs = {mac};

  found = Discover();

  ASSERT_FALSE(found.error);
  const auto it = std::find_if(found.readers.begin(), found.readers.end(),
                               [&](const DeviceEntry& e) { return e.MacText == mac; });
  ASSERT_NE(it, found.readers.end());
  EXPECT_EQ(it->ExtendedVersionText, readers[3].extendedVersion);
  ExpectConfiguration(*it, readers[3]);
  EXPECT_EQ(found.incomplete, "");
}

TEST_F(DiscoveryTest, AStopCutsTheSearchShortAndClosesItsSocket) {
  StartSimulator(With(sim::MakeReaders(2)));
  // Two minutes of firmware queries, however many readers answer: the search
  // is surely still in them when the stop comes, and a stop that did not
  // cut them short would let the later queries go out.
  timing = ExchangeTiming{.firmwareQuerySends = 240};
  service->SetTiming(timing);

  std::stop_source stop;
  std::jthread search([&] { found = service->Discover("127.0.0.1", stop.get_token()); });
  AwaitSocket();
  stop.request_stop();
  search.join();

  EXPECT_TRUE(found.stopped);
  EXPECT_FALSE(found.error);
  // The firmware phase was cut short, and no summary was posted.
  const Lines activity = Activity();
  EXPECT_FALSE(Has(activity, "Getting Extended Version for devices..."));
  EXPECT_EQ(std::count_if(activity.begin(), activity.end(),
                          [](const std::string& line) { return line.rfind("...Finished", 0) == 0; }),
            0);
  EXPECT_EQ(Table().ExtendedVersionCount(), 0u);
  // The receive worker has ended and the port is free again.
  BlockLocalPort();
}

}  // namespace
}  // namespace qm::test
