// Readers that answer late, lose replies or never send a part of their
// record: every reader that answers within the waits is decoded, the ones
// that do not are reported, and nobody else can take the replies.
#include <sys/socket.h>

#include <set>

#include "exchange_fixture.h"

namespace qm::test {
namespace {

class LateReadersTest : public ExchangeTest {
 protected:
  // Readers 1..prompt answer at once, the rest delayMs late.
  static std::vector<sim::ReaderConfig> Mixed(int prompt, int late, int delayMs) {
    auto readers = sim::MakeReaders(prompt + late);
    for (int i = prompt; i < prompt + late; ++i) readers[i].replyDelayMs = delayMs;
    return readers;
  }

  void ExpectEveryReaderComplete(std::size_t count) {
    ASSERT_EQ(Table().Count(), count);
    EXPECT_EQ(Table().ExtendedVersionCount(), count);
    EXPECT_EQ(Table().ConfiguredCount(), count);
    for (const DeviceEntry& entry : Table().Entries()) {
      EXPECT_TRUE(HasConfiguration(entry)) << entry.SenderIpText;
      EXPECT_EQ(entry.ExtendedVersionText, "V1.0.4") << entry.SenderIpText;
    }
    Lines activity = Activity();
    // This search's lines only.
    for (std::size_t i = activity.size(); i-- > 0;) {
      if (activity[i].rfind("Finding Reader Devices for ", 0) == 0) {
        activity.erase(activity.begin(), activity.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    EXPECT_EQ(activity.back(), "...Finished. Found " + std::to_string(count) + " devices\n");
    // Answers to repeated queries are not reported a second time.
    for (const char* reply : {"Received Extended Version Response from ",
                              "Received Configuration Response from "}) {
      std::set<std::string> senders;
      std::size_t lines = 0;
      for (const std::string& line : activity) {
        if (line.rfind(reply, 0) != 0) continue;
        ++lines;
        senders.insert(line);
      }
      EXPECT_EQ(lines, senders.size()) << reply;
    }
  }

  // The unicast queries of this type the simulator received, by destination.
  std::multiset<std::string> Repeats(std::uint8_t type) {
    std::multiset<std::string> to;
    for (const auto& d : simulator->ReceivedDatagrams()) {
      if (d.bytes.size() == 4 && d.bytes[3] == type && d.to != "255.255.255.255") to.insert(d.to);
    }
    return to;
  }
};

TEST_F(LateReadersTest, ReadersBehindTheirNeighboursAreDecodedInFull) {
  // Readers busy with their own work answer a few hundred milliseconds late;
  // the waits end on answers, not on a pause after the prompt ones.
  for (const int delayMs : {300, 800}) {
    SCOPED_TRACE(delayMs);
    StartSimulator(With(Mixed(100, 100, delayMs)));
    ASSERT_FALSE(Discover().error);
    ExpectEveryReaderComplete(200);
    simulator.reset();
  }
}

TEST_F(LateReadersTest, LostRepliesAreAskedForAgainOnlyFromTheReadersThatLostThem) {
  sim::Options options = With(sim::MakeReaders(200));
  options.dropPercent = 10;
  options.dropSeed = 7;
  StartSimulator(options);
  StartLog();

  ASSERT_FALSE(Discover().error);
  service->Log().StopLogging();

  ExpectEveryReaderComplete(200);
  // Repeats went to single readers, never as a second broadcast, and each is
  // in the message log like the first query.
  const auto repeats = Repeats(0xF8);
  ASSERT_FALSE(repeats.empty());
  Lines logged;
  for (const std::string& line : LogLines("(->)")) {
    if (line.rfind("000000f8 (127.", 0) == 0) logged.push_back(line);
  }
  EXPECT_EQ(logged.size(), repeats.size());
  std::size_t broadcasts = 0;
  for (const std::string& line : LogLines("(->)")) broadcasts += line == "000000f8 (Broadcast) ";
  EXPECT_EQ(broadcasts, 1u);
}

TEST_F(LateReadersTest, AReaderWithoutConfigurationIsListedAndReported) {
  auto readers = sim::MakeReaders(3);
  readers[1].answersConfiguration = false;
  StartSimulator(With(readers));

  const Discovery found = Discover();

  ASSERT_EQ(Table().Count(), 3u);
  EXPECT_EQ(found.incomplete, "Not every reader answered: 1 of 3 sent no configuration");
  EXPECT_FALSE(HasConfiguration(*Table().At(1)));
  EXPECT_TRUE(HasConfiguration(*Table().At(0)));
  EXPECT_TRUE(HasConfiguration(*Table().At(2)));
  const Lines activity = Activity();
  ASSERT_GE(activity.size(), 2u);
  EXPECT_EQ(activity[activity.size() - 2], "...Finished. Found 3 devices\n");
  EXPECT_EQ(activity.back(), "Not every reader answered: 1 of 3 sent no configuration");
  // Only the silent reader was asked again, and the search still ended.
  const auto repeats = Repeats(0xF8);
  ASSERT_FALSE(repeats.empty());
  EXPECT_EQ(std::set<std::string>(repeats.begin(), repeats.end()),
            std::set<std::string>{readers[1].address});
  EXPECT_TRUE(Repeats(0xF4).empty());
}

// Configuration replies that answer an earlier search's queries (late
// readers of the last run) arrive while this search waits for firmware
// replies: they must not cut its waits short, or the late readers of this
// search are missed.
TEST_F(LateReadersTest, StrayConfigurationRepliesDoNotCutTheFirmwareWaitsShort) {
  auto readers = sim::MakeReaders(2);
  readers[1].replyDelayMs = 300;
  StartSimulator(With(readers));
  timing.expectedReaders = 0;  // nobody knows how many readers there are
  timing.firmwareQuerySends = 2;

  std::atomic<bool> searching{true};
  std::jthread stray([&] {
    while (searching && !Has(Activity(), "Finding Reader Devices for 127.0.0.1...")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; searching && i < 40; ++i) {
      SendFrom("127.0.0.50", Typed(0xF9, 124));
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  });
  const Discovery found = Discover();
  searching = false;
  stray.join();

  ASSERT_FALSE(found.error);
  ASSERT_EQ(found.readers.size(), 2u);
  EXPECT_EQ(found.readers[1].MacText, RowOf(readers[1])[3]);
}

TEST_F(LateReadersTest, IncompleteTextCountsBothQueries) {
  DeviceTable table;
  table.AcceptExtendedVersions();
  table.AcceptConfigurations();
  auto add = [&](const std::string& address, std::uint8_t last) {
    DeviceEntry entry;
    entry.SenderIpText = address;
    entry.MacBytes = {2, 0x51, 0x4D, 0, 0, last};
    table.AppendIfNew(entry);
  };
  add("127.0.0.2", 1);
  add("127.0.0.3", 2);
  EXPECT_EQ(IncompleteText(table),
            "Not every reader answered: 2 of 2 sent no configuration and 2 no extended version");
  const ByteVector config = Typed(0xF9, 124);
  const ByteVector version = Typed(0xF5, 33);
  table.ApplyConfiguration("127.0.0.2", config);
  table.ApplyConfiguration("127.0.0.3", config);
  EXPECT_EQ(IncompleteText(table), "Not every reader answered: 2 of 2 sent no extended version");
  table.ApplyExtendedVersion("127.0.0.2", version);
  table.ApplyExtendedVersion("127.0.0.3", version);
  EXPECT_EQ(IncompleteText(table), "");
  EXPECT_TRUE(table.WithoutConfiguration().empty());
}

TEST_F(LateReadersTest, NoOtherSocketCanBindTheReplyPortDuringAnExchange) {
  StartWorker();
  for (const char* address : {"127.0.0.1", "0.0.0.0"}) {
    SCOPED_TRACE(address);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in local = Address(address, LocalPort);
    EXPECT_NE(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    EXPECT_EQ(errno, EADDRINUSE);
    ::close(fd);
  }
  StopWorker();
}

}  // namespace
}  // namespace qm::test
