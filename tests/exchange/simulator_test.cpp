// The reader simulator over real UDP on loopback: replies per reader and
// source address, set requests, misbehaviour and robustness.
#include "simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "loopback_socket.h"
#include "protocol/codec.h"
#include "veth_adapter.h"

namespace qm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The message type sits in byte 3 of each datagram here, and a reader's reply carries the next
// value up: 0xF6 is answered by 0xF7, 0xF4 by 0xF5 and 0xF8 by 0xF9. Byte 1 of the firmware query
// may be 1 or 0; AnswersEachQueryByDestination sends both forms.
const Bytes kFirmwareQuery = {0, 1, 0, 0xF6};
const Bytes kExtendedQuery = {0, 0, 0, 0xF4};
const Bytes kConfigurationQuery = {0, 0, 0, 0xF8};

// Copies the request builders' results into the one type that the case tables hold and that == can
// compare with a received datagram.
Bytes ToVector(std::span<const std::uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

// The MAC that MakeReaders gives reader number `number`, counted from 1. Just the last byte is
// filled, so this holds up to 255; reader 300 ends in 1, 44 and is written out where it is
// checked.
std::array<std::uint8_t, 6> Mac(int number) {
  return {0x02, 0x51, 0x4D, 0, 0, static_cast<std::uint8_t>(number)};
}

// Each test plays the tool's part from one socket against a simulator it starts itself. The usual
// order is Start, Send, Flush, Drain: Flush makes an empty queue mean "no reply" instead of "not
// yet". Where replies may be delayed, the waiting Receive or ReceiveMany is used instead.
class SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_PRIVATE_NETNS();
    // Opening the socket reports nothing here, which is why the tests begin by asserting
    // tool->Ok().
    tool = std::make_unique<LoopbackSocket>("127.0.0.1", LocalPort);
  }

  // May be called again within a test: the assignment destroys the previous simulator before the
  // new one starts, so the two do not compete for the reader port. A failed assertion in here ends
  // this helper but not the test that called it.
  void Start(sim::Options options) {
    simulator = std::make_unique<sim::Simulator>(std::move(options));
    ASSERT_EQ(simulator->Start(), 0);
  }
  void Start(int readers) {
    sim::Options options;
    options.readers = sim::MakeReaders(readers);
    Start(std::move(options));
  }

  // Waits until the simulator has taken in a marker datagram: everything sent
  // before it has been handled, so its replies are already queued here.
  void Flush() {
    // A new number for each marker keeps one from an earlier Flush, still in the simulator's
    // record, from ending this wait early.
    ++markers_;
    // Three bytes are too short to hold a type in byte 3, so no reader answers a marker. The
    // counter goes in low byte first: the first marker is 55 01 00, the 256th 55 00 01.
    const Bytes marker = {0x55, static_cast<std::uint8_t>(markers_),
                          static_cast<std::uint8_t>(markers_ >> 8)};
    // The marker takes the same route from the same socket as the requests, so it queues behind
    // them. It also stays in ReceivedDatagrams, which tests that count or index that record must
    // allow for.
    ASSERT_EQ(tool->Send(marker, "127.0.0.1"), 0);
    auto seen = [&] {
      const auto received = simulator->ReceivedDatagrams();
      return std::any_of(received.begin(), received.end(),
                         [&](const sim::Received& r) { return r.bytes == marker; });
    };
    // Gives up after 5000 sleeps of at least 1 ms, so a simulator that has died fails the test
    // after some seconds instead of hanging it.
    for (int i = 0; i < 5000 && !seen(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop ends on success and on timeout alike; this tells the two apart.
    ASSERT_TRUE(seen());
  }

  // Takes what is queued now, in order of arrival, without waiting. The result is complete only
  // after a Flush, and only if the simulator does not delay its replies.
  std::vector<Datagram> Drain() {
    std::vector<Datagram> datagrams;
    while (auto datagram = tool->ReceiveNow()) datagrams.push_back(std::move(*datagram));
    return datagrams;
  }

  // A multiset ignores the order of arrival but keeps repeats, so a reader that answers twice does
  // not pass for one that answered once. SendersInOrder is for tests where the order matters.
  static std::multiset<std::string> Senders(const std::vector<Datagram>& datagrams) {
    std::multiset<std::string> senders;
    for (const auto& d : datagrams) senders.insert(d.from);
    return senders;
  }

  std::unique_ptr<LoopbackSocket> tool;  // the tool's side: 127.0.0.1:30719
  std::unique_ptr<sim::Simulator> simulator;
  // Goes on counting when a test restarts the simulator, so marker numbers do not start over.
  int markers_ = 0;
};

TEST_F(SimulatorTest, BroadcastFromLoopbackGetsAFirmwareResponseFromEveryReader) {
  ASSERT_TRUE(tool->Ok());
  Start(3);
  ASSERT_EQ(tool->Send(kFirmwareQuery, kBroadcastAddress), 0);

  auto replies = tool->ReceiveMany(3);
  ASSERT_EQ(replies.size(), 3u);
  // Sorting by address text lets reply i be matched with reader i whatever the order of arrival.
  // Text order equals numeric order here because the last parts, 2 to 4, are single digits.
  std::sort(replies.begin(), replies.end(),
            [](const Datagram& a, const Datagram& b) { return a.from < b.from; });
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(replies[i].from, "127.0.0." + std::to_string(i + 2));
    EXPECT_EQ(replies[i].port, ReaderPort);
    // Starting from 30 zeros and comparing the whole datagram also checks that the bytes not named
    // below are zero. The type is in byte 3, the version in byte 7, the identification in bytes
    // 8-9 and the MAC in bytes 24-29.
    Bytes expected(30, 0);
    expected[3] = 0xF7;
    expected[7] = 5;
    expected[8] = 'Q';
    expected[9] = 'M';
    auto mac = Mac(i + 1);
    std::copy(mac.begin(), mac.end(), expected.begin() + 24);
    EXPECT_EQ(replies[i].bytes, expected);
  }

  // Read before Flush, whose marker would be a second entry. A broadcast is recorded once, however
  // many readers answer it.
  const auto received = simulator->ReceivedDatagrams();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].from, "127.0.0.1");
  EXPECT_EQ(received[0].fromPort, LocalPort);
  EXPECT_EQ(received[0].to, "255.255.255.255");
  EXPECT_EQ(received[0].bytes, kFirmwareQuery);
  // ReceiveMany was asked for three replies and would not show a fourth; flushing and draining
  // does.
  Flush();
  EXPECT_TRUE(Drain().empty());
}

// One simulator serves the whole table, since queries change nothing in the readers. A query
// counts only at its exact length of 4 bytes: the same firmware query with a fifth byte gets no
// reply.
TEST_F(SimulatorTest, AnswersEachQueryByDestination) {
  struct Case {
    const char* name;
    Bytes query;
    const char* to;
    std::multiset<std::string> senders;
    // Length and type are compared per reply, so the cases without senders leave them at 0.
    std::size_t length;
    std::uint8_t type;
  };
  const std::multiset<std::string> all = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
  const Case cases[] = {
      {"firmware unicast", kFirmwareQuery, "127.0.0.3", {"127.0.0.3"}, 30, 0xF7},
      {"firmware byte 1 = 0", {0, 0, 0, 0xF6}, kBroadcastAddress, all, 30, 0xF7},
      {"extended version", kExtendedQuery, kBroadcastAddress, all, 33, 0xF5},
      {"configuration", kConfigurationQuery, kBroadcastAddress, all, 124, 0xF9},
      {"configuration unicast", kConfigurationQuery, "127.0.0.4", {"127.0.0.4"}, 124, 0xF9},
      {"no reader at the address", kFirmwareQuery, "127.0.0.9", {}, 0, 0},
      {"query of 5 bytes", {0, 1, 0, 0xF6, 0}, kBroadcastAddress, {}, 0, 0},
  };
  ASSERT_TRUE(tool->Ok());
  Start(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(tool->Send(c.query, c.to), 0);
    // Without this a late reply could be missed here and then turn up in the next case.
    Flush();
    const auto replies = Drain();
    EXPECT_EQ(Senders(replies), c.senders);
    for (const auto& reply : replies) {
      // Stops before byte 3 is read from a datagram that may be too short to have one.
      ASSERT_EQ(reply.bytes.size(), c.length);
      EXPECT_EQ(reply.bytes[3], c.type);
    }
  }
}

// Gives one reader values that differ from the defaults, so that a reply built from constants
// instead of the reader's own settings would show.
TEST_F(SimulatorTest, RepliesCarryEachReadersIdentityAndRecord) {
  ASSERT_TRUE(tool->Ok());
  sim::Options options;
  options.readers = sim::MakeReaders(1);
  options.readers[0].id = "XY";
  options.readers[0].version = 200;
  options.readers[0].extendedVersion = "ABCDEFGHIJKLMNOPQRSTUV";  // cut to 17
  options.readers[0].record[0] = 10;
  options.readers[0].record[3] = 5;
  options.readers[0].record[6] = 24;
  options.readers[0].record[12] = 10;
  options.readers[0].record[15] = 1;
  // Byte 119 is the last of the 120-byte record, so finding it in the reply shows that the record
  // goes out to its end.
  options.readers[0].record[119] = 0xEE;
  // Passes a copy: options.readers is needed again below to build the expected configuration
  // reply.
  Start(options);

  ASSERT_EQ(tool->Send(kFirmwareQuery, kBroadcastAddress), 0);
  auto firmware = tool->Receive();
  ASSERT_TRUE(firmware);
  EXPECT_EQ(firmware->bytes[7], 200);
  EXPECT_EQ(firmware->bytes[8], 'X');
  EXPECT_EQ(firmware->bytes[9], 'Y');

  ASSERT_EQ(tool->Send(kExtendedQuery, kBroadcastAddress), 0);
  auto extended = tool->Receive();
  ASSERT_TRUE(extended);
  ASSERT_EQ(extended->bytes.size(), 33u);
  // The text field is bytes 16-32, 17 in all. The 22 letters are cut after the 17th, Q, and no
  // terminating zero follows.
  EXPECT_EQ(std::string(extended->bytes.begin() + 16, extended->bytes.end()), "ABCDEFGHIJKLMNOPQ");

  ASSERT_EQ(tool->Send(kConfigurationQuery, kBroadcastAddress), 0);
  auto configuration = tool->Receive();
  ASSERT_TRUE(configuration);
  // A configuration reply is a 4-byte header with the type last, followed by the 120-byte record:
  // 124 bytes.
  Bytes expected = {0, 0, 0, 0xF9};
  expected.insert(expected.end(), options.readers[0].record.begin(),
                  options.readers[0].record.end());
  EXPECT_EQ(configuration->bytes, expected);
}

// A request sent to one reader's address replaces that reader's record, is confirmed with 0xFB and
// leaves the others alone.
TEST_F(SimulatorTest, SetConfigurationRequestToTheReaderChangesItsRecord) {
  ASSERT_TRUE(tool->Ok());
  Start(3);
  const auto request = BuildSetConfigurationRequest({10, 1, 2, 3}, 16, {10, 1, 0, 1});
  ASSERT_EQ(tool->Send(request, "127.0.0.3"), 0);

  auto reply = tool->Receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->from, "127.0.0.3");
  EXPECT_EQ(reply->bytes, (Bytes{0, 0, 0, 0xFB}));

  const auto readers = simulator->Readers();
  EXPECT_TRUE(std::equal(request.begin() + 4, request.end(), readers[1].record.begin()));
  EXPECT_EQ(readers[1].address, "127.0.0.3");  // another network: keeps answering here
  EXPECT_EQ(readers[0].record, sim::ReaderConfig{}.record);
  EXPECT_EQ(readers[2].record, sim::ReaderConfig{}.record);

  // The change shows in the next configuration reply; a broadcast request
  // and one of the wrong length change nothing.
  auto broadcast = BuildSetConfigurationRequest({10, 9, 9, 9}, 8, {0, 0, 0, 0});
  // This request and the next must bring neither a reply nor a change. Datagrams are handled in
  // the order sent, so had either been confirmed, that confirmation and not the configuration
  // would be what Receive returns below.
  ASSERT_EQ(tool->Send(broadcast, kBroadcastAddress), 0);
  // Sent to the reader's own address, so the missing last byte is the one reason to ignore it.
  ASSERT_EQ(tool->Send(Bytes(broadcast.begin(), broadcast.end() - 1), "127.0.0.3"), 0);
  ASSERT_EQ(tool->Send(kConfigurationQuery, "127.0.0.3"), 0);
  auto configuration = tool->Receive();
  ASSERT_TRUE(configuration);
  EXPECT_EQ(configuration->from, "127.0.0.3");
  EXPECT_TRUE(std::equal(request.begin() + 4, request.end(), configuration->bytes.begin() + 4));
  Flush();
  EXPECT_TRUE(Drain().empty());
}

TEST_F(SimulatorTest, ReaderGivenALoopbackAddressAnswersFromIt) {
  struct Case {
    const char* name;
    Bytes request;
    const char* to;
    const char* newSource;
  };
  const auto setRequest = BuildSetConfigurationRequest({127, 0, 0, 20}, 8, {0, 0, 0, 0});
  // The last two arguments are the final bytes of the MAC: 0, 2 picks reader 2, at 127.0.0.3. The
  // request is broadcast and selects its reader by MAC instead of by address.
  const auto ipSetup = BuildIpSetupRequest({127, 0, 0, 30}, 0, 2);
  const auto modeSetup = BuildIpSetupRequest({0, 0, 5, 0}, 0, 2);
  const Case cases[] = {
      {"SetConfigurationRequest", ToVector(setRequest), "127.0.0.3", "127.0.0.20"},
      {"IpSetupRequest", ToVector(ipSetup), kBroadcastAddress, "127.0.0.30"},
      {"IpSetupRequest to a mode address", ToVector(modeSetup), kBroadcastAddress, "127.0.0.3"},
  };
  ASSERT_TRUE(tool->Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case moves a reader, so each needs a fresh simulator.
    Start(3);
    ASSERT_EQ(tool->Send(c.request, c.to), 0);
    auto reply = tool->Receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->from, "127.0.0.3");  // answered from the old address
    EXPECT_EQ(reply->bytes, (Bytes{0, 0, 0, 0xFB}));
    EXPECT_EQ(simulator->Readers()[1].address, c.newSource);

    // A second round shows that the move lasts beyond the confirmation and that the two other
    // readers stay where they were.
    ASSERT_EQ(tool->Send(kFirmwareQuery, kBroadcastAddress), 0);
    auto replies = tool->ReceiveMany(3);
    EXPECT_EQ(Senders(replies),
              (std::multiset<std::string>{"127.0.0.2", c.newSource, "127.0.0.4"}));
    // Unicast reaches the reader at its new address.
    ASSERT_EQ(tool->Send(kConfigurationQuery, c.newSource), 0);
    auto configuration = tool->Receive();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->from, c.newSource);
    // The two requests hold the address in different places. The 20-byte IP-SETUP request has it
    // in its last four bytes, 16-19; the set configuration request has it right after the header,
    // in bytes 4-7. In the configuration reply it is always in bytes 4-7.
    EXPECT_TRUE(std::equal(c.request.begin() + (c.request.size() == 20 ? 16 : 4),
                           c.request.begin() + (c.request.size() == 20 ? 20 : 8),
                           configuration->bytes.begin() + 4));
    // The simulator goes first, so nothing new can arrive while Drain empties the socket for the
    // next case.
    simulator.reset();
    Drain();
  }
}

// An IP-SETUP request is accepted on its exact length of 20 bytes, its text and the last two bytes
// of the MAC. Each rejected case differs from the valid request in one of these, so it shows that
// the one check is made.
TEST_F(SimulatorTest, IpSetupRequestAppliesOnlyToTheMatchingMac) {
  struct Case {
    const char* name;
    Bytes request;
    bool applies;
  };
  auto valid = ToVector(BuildIpSetupRequest({10, 0, 0, 7}, 0, 3));
  auto wrongTag = valid;
  // Byte 4 belongs to the text. The length and the MAC bytes stay valid, so only the text can be
  // the reason for rejection.
  wrongTag[4] = 'X';
  auto longer = valid;
  longer.push_back(0);
  const Case cases[] = {
      {"matching MAC bytes", valid, true},
      {"fifth MAC byte differs", ToVector(BuildIpSetupRequest({10, 0, 0, 7}, 1, 3)), false},
      {"sixth MAC byte differs", ToVector(BuildIpSetupRequest({10, 0, 0, 7}, 0, 4)), false},
      {"no IP-SETUP text", wrongTag, false},
      {"21 bytes", longer, false},
  };
  ASSERT_TRUE(tool->Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(3);
    ASSERT_EQ(tool->Send(c.request, kBroadcastAddress), 0);
    Flush();
    const auto replies = Drain();
    const auto readers = simulator->Readers();
    if (c.applies) {
      // Reader 3, whose MAC ends in 0, 3, has index 2 and address 127.0.0.4.
      ASSERT_EQ(replies.size(), 1u);
      EXPECT_EQ(replies[0].from, "127.0.0.4");
      EXPECT_EQ(replies[0].bytes, (Bytes{0, 0, 0, 0xFB}));
      // First and last byte of 10.0.0.7. The default record holds zeros there, so both show that
      // the request was applied.
      EXPECT_EQ(readers[2].record[0], 10);
      EXPECT_EQ(readers[2].record[3], 7);
    } else {
      EXPECT_TRUE(replies.empty());
      EXPECT_EQ(readers[2].record, sim::ReaderConfig{}.record);
    }
    // The first two readers are not meant in any of the cases, so their records are checked
    // whether the request applies or not.
    EXPECT_EQ(readers[0].record, sim::ReaderConfig{}.record);
    EXPECT_EQ(readers[1].record, sim::ReaderConfig{}.record);
    simulator.reset();
  }
}

TEST_F(SimulatorTest, OptionsSilenceReplies) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*set)(sim::Options&);
    Bytes request;
    const char* to;
  };
  const Case cases[] = {
      {"silent", [](sim::Options& o) { o.silent = true; }, kFirmwareQuery, kBroadcastAddress},
      {"no configuration", [](sim::Options& o) { o.answerConfiguration = false; },
       kConfigurationQuery, kBroadcastAddress},
      {"no set reply", [](sim::Options& o) { o.answerSet = false; },
       ToVector(BuildSetConfigurationRequest({10, 1, 2, 3}, 16, {0, 0, 0, 0})), "127.0.0.2"},
  };
  ASSERT_TRUE(tool->Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Options options;
    options.readers = sim::MakeReaders(2);
    c.set(options);
    Start(options);
    ASSERT_EQ(tool->Send(c.request, c.to), 0);
    // Silence proves something only once the request has been handled; without this the queue
    // would be empty simply because it is too early.
    Flush();
    EXPECT_TRUE(Drain().empty());
    simulator.reset();
  }
}

// With answerSet off the confirmation is missing but the change is made, as when a real
// confirmation is lost on the way.
TEST_F(SimulatorTest, SetWithoutReplyIsStillApplied) {
  ASSERT_TRUE(tool->Ok());
  sim::Options options;
  options.readers = sim::MakeReaders(1);
  options.answerSet = false;
  Start(options);
  ASSERT_EQ(tool->Send(BuildSetConfigurationRequest({10, 1, 2, 3}, 16, {0, 0, 0, 0}), "127.0.0.2"),
            0);
  // No reply will come to wait for, so the marker is what tells that the request has been handled.
  Flush();
  EXPECT_EQ(simulator->Readers()[0].record[0], 10);
  // Byte 6 of the record holds the subnet bits, 16 in this request.
  EXPECT_EQ(simulator->Readers()[0].record[6], 16);
}

// The misbehaviours go out in the order listed, ahead of the real reply, and from the first reader
// alone. The six kinds make eight datagrams because WrongLength sends three, so with the real
// reply the first reader sends nine.
TEST_F(SimulatorTest, FirstReaderMisbehavesBeforeItsFirmwareResponse) {
  ASSERT_TRUE(tool->Ok());
  sim::Options options;
  options.readers = sim::MakeReaders(2);
  options.misbehave = {sim::Misbehaviour::Short,       sim::Misbehaviour::Long,
                       sim::Misbehaviour::Zero,        sim::Misbehaviour::Garbage,
                       sim::Misbehaviour::WrongLength, sim::Misbehaviour::Unknown};
  Start(options);
  for (int query = 0; query < 2; ++query) {  // once per query it answers
    SCOPED_TRACE(query);
    ASSERT_EQ(tool->Send(kFirmwareQuery, kBroadcastAddress), 0);
    Flush();
    std::vector<Datagram> first;
    std::vector<Datagram> second;
    // Splits the replies by reader and keeps the order within each, which the indexes below rely
    // on.
    for (auto& d : Drain()) (d.from == "127.0.0.2" ? first : second).push_back(std::move(d));

    // The second reader must not be affected by what the first one does.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].bytes.size(), 30u);
    ASSERT_EQ(first.size(), 9u);
    EXPECT_EQ(first[0].bytes, (Bytes{0x12, 0x34}));
    EXPECT_EQ(first[1].bytes.size(), 300u);
    EXPECT_TRUE(first[2].bytes.empty());
    // Garbage has no fixed content, so its limits are checked: 4 to 64 bytes, and a type outside
    // 0xF4 to 0xFD, the range that holds the queries and replies of these tests.
    EXPECT_GE(first[3].bytes.size(), 4u);
    EXPECT_LE(first[3].bytes.size(), 64u);
    EXPECT_TRUE(first[3].bytes[3] < 0xF4 || first[3].bytes[3] > 0xFD);
    // The three datagrams of WrongLength miss a valid size by one: 29 and 31 bytes around the
    // firmware response's 30, and 32 bytes against the extended version response's 33.
    EXPECT_EQ(first[4].bytes.size(), 29u);
    EXPECT_EQ(first[4].bytes[3], 0xF7);
    EXPECT_EQ(first[5].bytes.size(), 31u);
    EXPECT_EQ(first[5].bytes[3], 0xF7);
    EXPECT_EQ(first[6].bytes.size(), 32u);
    EXPECT_EQ(first[6].bytes[3], 0xF5);
    EXPECT_EQ(first[7].bytes.size(), 10u);
    EXPECT_EQ(first[7].bytes[3], 0xFD);
    EXPECT_EQ(first[8].bytes.size(), 30u);  // the real reply comes last
    EXPECT_EQ(first[8].bytes[3], 0xF7);
  }
  // Other queries bring no misbehaviour.
  ASSERT_EQ(tool->Send(kExtendedQuery, kBroadcastAddress), 0);
  Flush();
  EXPECT_EQ(Drain().size(), 2u);
}

// Sends short, huge, nearly valid and pseudo-random datagrams, then checks that both readers still
// answer and have kept their addresses.
TEST_F(SimulatorTest, AnyDatagramLeavesItRunningAndUnchanged) {
  ASSERT_TRUE(tool->Ok());
  Start(2);
  std::vector<Bytes> junk = {{}, {0xF6}, {0, 0, 0xF6}, Bytes(300, 0xF6), Bytes(60000, 0xFD)};
  for (int type = 0xF0; type <= 0xFF; ++type) {
    // Lengths at and next to the ones that mean something: 4 for a query, 20 for IP-SETUP and 124
    // for a full configuration. None is below 4, so byte 3 exists.
    for (std::size_t length : {4, 5, 19, 20, 21, 123, 124, 125}) {
      Bytes bytes(length, 0);
      bytes[3] = static_cast<std::uint8_t>(type);
      junk.push_back(bytes);
    }
  }
  // A fixed seed gives the same junk in each run, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition.
  std::uint32_t seed = 7;
  for (int i = 0; i < 200; ++i) {
    // The length comes from the seed before the bytes advance it, and lies between 4 and 203; the
    // first is 4 + 7 = 11.
    Bytes bytes(4 + (seed % 200));
    for (auto& b : bytes) {
      seed = seed * 1103515245u + 12345u;
      // Takes bits 16-23, because the low bits of a generator of this kind repeat after a short
      // period.
      b = static_cast<std::uint8_t>(seed >> 16);
    }
    junk.push_back(bytes);
  }
  const auto before = simulator->Readers();
  for (const Bytes& bytes : junk) {
    // Broadcast and unicast are handled differently, so each datagram is sent both ways.
    ASSERT_EQ(tool->Send(bytes, kBroadcastAddress), 0);
    ASSERT_EQ(tool->Send(bytes, "127.0.0.2"), 0);
  }
  Flush();
  Drain();  // replies to the well-formed queries among the junk

  ASSERT_EQ(tool->Send(kFirmwareQuery, kBroadcastAddress), 0);
  EXPECT_EQ(tool->ReceiveMany(2).size(), 2u);
  const auto after = simulator->Readers();
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].address, before[i].address);
  }
  // Nothing sent is lost or left out of the record, empty datagrams included. There are 5 + 16 * 8
  // + 200 = 333 pieces of junk, each sent twice, and the 2 are the marker and the last query: 668.
  EXPECT_EQ(simulator->ReceivedDatagrams().size(), 2 * junk.size() + 2);
}

// First a short delay, to see the replies arrive, then one of ten minutes, which would hold up the
// test if Stop waited for it.
TEST_F(SimulatorTest, DelayedRepliesStillArriveAndStopDoesNotWaitForThem) {
  ASSERT_TRUE(tool->Ok());
  sim::Options options;
  options.readers = sim::MakeReaders(2);
  options.replyDelayMs = 20;
  Start(options);
  ASSERT_EQ(tool->Send(kFirmwareQuery, kBroadcastAddress), 0);
  // Waits for the replies instead of using Flush and Drain: the marker can be recorded before the
  // 20 ms have passed, and the queue would then still be empty.
  EXPECT_EQ(tool->ReceiveMany(2).size(), 2u);

  options.replyDelayMs = 600000;
  Start(options);
  ASSERT_EQ(tool->Send(kFirmwareQuery, kBroadcastAddress), 0);
  // Makes sure the query has been taken in, so that its replies really are pending when Stop is
  // called.
  Flush();
  simulator->Stop();  // with a reply still pending
  // Stopping twice is allowed.
  simulator->Stop();
  // Replies still pending at the stop are dropped, not sent early.
  EXPECT_TRUE(Drain().empty());
}

// SendFrom sends whatever bytes it is given from an address that need not belong to a reader,
// while the source port stays the reader port. It returns 0 or an errno value.
TEST_F(SimulatorTest, SendFromUsesTheGivenSourceAddress) {
  ASSERT_TRUE(tool->Ok());
  Start(1);
  // Typed as a configuration reply but 5 bytes long, so it also shows that the content is neither
  // checked nor corrected.
  const Bytes odd = {1, 2, 3, 0xF9, 5};
  ASSERT_EQ(simulator->SendFrom("127.0.0.77", "127.0.0.1", LocalPort, odd), 0);
  auto datagram = tool->Receive();
  ASSERT_TRUE(datagram);
  EXPECT_EQ(datagram->from, "127.0.0.77");
  EXPECT_EQ(datagram->port, ReaderPort);
  EXPECT_EQ(datagram->bytes, odd);
  // An address that cannot be parsed is reported while the simulator runs; after Stop even a valid
  // one gives ENOTCONN.
  EXPECT_EQ(simulator->SendFrom("127.0.0.77", "not an address", LocalPort, odd), EINVAL);
  simulator->Stop();
  EXPECT_EQ(simulator->SendFrom("127.0.0.77", "127.0.0.1", LocalPort, odd), ENOTCONN);
}

// Start returns 0 or an errno value. These simulators are local to the test because the fixture's
// Start asserts success.
TEST_F(SimulatorTest, StartReportsTheFailure) {
  // A socket that holds the port without SO_REUSEADDR keeps the simulator out.
  int holder = -1;
  ASSERT_EQ(UdpEndpoint::Open(holder), 0);
  ASSERT_EQ(UdpEndpoint::Bind(holder, "0.0.0.0", ReaderPort), 0);
  sim::Simulator blocked(sim::Options{.readers = sim::MakeReaders(1)});
  EXPECT_EQ(blocked.Start(), EADDRINUSE);
  // Stop may also follow a start that failed.
  blocked.Stop();
  // Frees the port before the next starts, so that the EINVAL results below come from the
  // addresses alone and the last simulator can bind.
  UdpEndpoint::Close(holder);

  sim::Simulator badReader(sim::Options{.readers = sim::MakeReaders(1, "127.0.0.x")});
  EXPECT_EQ(badReader.Start(), EINVAL);
  // The listen address has to be numeric; a host name is not looked up.
  sim::Simulator badListen(sim::Options{.readers = {}, .listenAddress = "localhost"});
  EXPECT_EQ(badListen.Start(), EINVAL);

  sim::Simulator twice(sim::Options{.readers = sim::MakeReaders(1)});
  EXPECT_EQ(twice.Start(), 0);
  // A second start is refused with EALREADY while the first is still in effect.
  EXPECT_EQ(twice.Start(), EALREADY);
  twice.Stop();
  EXPECT_EQ(twice.Start(), 0);  // and again after a stop
}

// A reader kept to an interface answers only the broadcasts that came in on
// it, and a datagram to its own address whatever the route; each received
// datagram names the interface it came in on.
TEST_F(SimulatorTest, ReaderKeptToAnInterfaceAnswersOnlyBroadcastsFromIt) {
  // Has to exist before the simulator starts, because a reader kept to an interface that is
  // missing makes Start fail, as the end of this test shows.
  VethAdapter veth;
  ASSERT_EQ(veth.Error(), "") << "the second adapter could not be made in the namespace";
  ASSERT_TRUE(tool->Ok());
  sim::Options options;
  options.readers = sim::MakeReaders(3);
  // The first reader is kept to the veth adapter, the second to loopback, and the third to none,
  // so it answers broadcasts from both.
  options.readers[0].interface = VethAdapter::kName;
  options.readers[1].interface = "lo";
  Start(std::move(options));

  ASSERT_EQ(tool->Send(kFirmwareQuery, kBroadcastAddress), 0);
  Flush();
  EXPECT_EQ(Senders(Drain()), (std::multiset<std::string>{"127.0.0.3", "127.0.0.4"}));
  // This query comes in on loopback, not on the first reader's interface, but it is sent to that
  // reader's own address and so is answered.
  ASSERT_EQ(tool->Send(kFirmwareQuery, "127.0.0.2"), 0);
  Flush();
  EXPECT_EQ(Senders(Drain()), (std::multiset<std::string>{"127.0.0.2"}));

  // The tool's side on the veth adapter: its broadcast leaves on qm0.
  LoopbackSocket onVeth(VethAdapter::kAddress, LocalPort);
  // The second socket can use the same local port because it is bound to another address.
  ASSERT_TRUE(onVeth.Ok());
  ASSERT_EQ(onVeth.Send(kFirmwareQuery, kBroadcastAddress), 0);
  auto replies = onVeth.ReceiveMany(2);
  std::multiset<std::string> senders;
  for (const auto& reply : replies) senders.insert(reply.from);
  // The mirror image of the loopback broadcast: now the second reader, kept to loopback, is the
  // silent one.
  EXPECT_EQ(senders, (std::multiset<std::string>{"127.0.0.2", "127.0.0.4"}));
  // The marker goes through the loopback socket, but the simulator records datagrams from both
  // adapters, so it still shows that the veth query has been handled and no third reply is on its
  // way.
  Flush();
  EXPECT_FALSE(onVeth.ReceiveNow());

  const auto received = simulator->ReceivedDatagrams();
  ASSERT_GE(received.size(), 3u);
  EXPECT_EQ(received[0].interface, "lo");
  // Looked up by sender instead of by index, because the markers of the Flush calls are in the
  // record too.
  const auto fromVeth = std::find_if(received.begin(), received.end(), [](const sim::Received& r) {
    return r.from == VethAdapter::kAddress;
  });
  ASSERT_NE(fromVeth, received.end());
  EXPECT_EQ(fromVeth->interface, VethAdapter::kName);
  EXPECT_EQ(fromVeth->to, "255.255.255.255");

  sim::Options missing;
  missing.readers = sim::MakeReaders(1);
  missing.readers[0].interface = "qm9";
  sim::Simulator noSuchInterface(std::move(missing));
  EXPECT_EQ(noSuchInterface.Start(), ENODEV);
}

// Replies to one datagram leave in the order of Options::readers; on
// loopback they arrive in that order too.
std::vector<std::string> SendersInOrder(const std::vector<Datagram>& datagrams) {
  // A vector keeps both the order and the repeats, where Senders drops the order.
  std::vector<std::string> senders;
  for (const auto& d : datagrams) senders.push_back(d.from);
  return senders;
}

// Two readers whose MACs differ but end in the same two bytes both take an
// IP-SETUP request for those bytes, each answering from its own address.
TEST_F(SimulatorTest, ReadersWhoseMacsEndAlikeAllTakeTheIpSetupRequest) {
  ASSERT_TRUE(tool->Ok());
  // The two MACs differ in the fourth byte, 00 against 77, and both end in 00 00. They are also
  // written differently, with dashes and capitals and with colons and small letters, and ParseMac
  // reads both.
  const auto first = sim::ParseMac("00-1A-2B-00-00-00");
  const auto third = sim::ParseMac("00:1a:2b:77:00:00");
  ASSERT_TRUE(first && third);
  sim::Options options;
  options.readers = sim::MakeReaders(3);
  options.readers[0].mac = *first;
  options.readers[2].mac = *third;
  Start(options);

  ASSERT_EQ(tool->Send(kFirmwareQuery, kBroadcastAddress), 0);
  Flush();
  const auto firmware = Drain();
  ASSERT_EQ(firmware.size(), 3u);
  // The replies come in the order of the readers, so indexes 0 and 2 are the two whose MACs were
  // replaced.
  EXPECT_EQ(Bytes(firmware[0].bytes.begin() + 24, firmware[0].bytes.end()), ToVector(*first));
  EXPECT_EQ(Bytes(firmware[2].bytes.begin() + 24, firmware[2].bytes.end()), ToVector(*third));

  // The request carries just the last two MAC bytes, here 0, 0, and so cannot tell the first
  // reader from the third. The second keeps its default MAC, which ends in 0, 2, and is not meant.
  ASSERT_EQ(tool->Send(BuildIpSetupRequest({10, 0, 0, 7}, 0, 0), kBroadcastAddress), 0);
  Flush();
  const auto replies = Drain();
  EXPECT_EQ(SendersInOrder(replies), (std::vector<std::string>{"127.0.0.2", "127.0.0.4"}));
  for (const auto& reply : replies) EXPECT_EQ(reply.bytes, (Bytes{0, 0, 0, 0xFB}));
  const auto readers = simulator->Readers();
  EXPECT_EQ(readers[0].record[0], 10);
  EXPECT_EQ(readers[0].record[3], 7);
  EXPECT_EQ(readers[1].record, sim::ReaderConfig{}.record);
  EXPECT_EQ(readers[2].record[0], 10);
  EXPECT_EQ(readers[2].record[3], 7);
}

// An impostor placed first with reader 1's MAC: it answers every broadcast
// before the readers, from its own address and with its own record, and
// takes set requests like a reader.
TEST_F(SimulatorTest, ImpostorPlacedFirstAnswersBeforeTheReaders) {
  struct Case {
    const char* name;
    Bytes request;
    const char* to;
    std::vector<std::string> senders;  // in the order the replies arrive
    std::uint8_t type;
    std::set<std::size_t> changed;  // readers whose record the request set
  };
  const std::vector<std::string> everyone = {"127.0.0.5", "127.0.0.2", "127.0.0.3", "127.0.0.4"};
  const Case cases[] = {
      {"firmware", kFirmwareQuery, kBroadcastAddress, everyone, 0xF7, {}},
      {"extended version", kExtendedQuery, kBroadcastAddress, everyone, 0xF5, {}},
      {"configuration", kConfigurationQuery, kBroadcastAddress, everyone, 0xF9, {}},
      {"firmware to the impostor", kFirmwareQuery, "127.0.0.5", {"127.0.0.5"}, 0xF7, {}},
      {"IP-SETUP for the MAC both claim",
       ToVector(BuildIpSetupRequest({10, 0, 0, 7}, 0, 1)),
       kBroadcastAddress,
       {"127.0.0.5", "127.0.0.2"},
       0xFB,
       {0, 1}},
      {"set request to the impostor",
       ToVector(BuildSetConfigurationRequest({10, 0, 0, 8}, 8, {0, 0, 0, 0})),
       "127.0.0.5",
       {"127.0.0.5"},
       0xFB,
       {0}},
  };
  ASSERT_TRUE(tool->Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Options options;
    options.readers = sim::MakeReaders(3);
    // A copy of reader 1, MAC included, so the two differ just in the fields set below. It has to
    // be a copy and not a reference, because the insert moves the elements.
    sim::ReaderConfig impostor = options.readers[0];
    impostor.address = "127.0.0.5";
    impostor.extendedVersion = "FAKE";
    impostor.record[119] = 0x11;
    // Being first in the list makes it answer first. The real readers move up one, so in `changed`
    // index 0 is the impostor and index 1 the reader whose MAC it claims.
    options.readers.insert(options.readers.begin(), impostor);
    Start(options);

    ASSERT_EQ(tool->Send(c.request, c.to), 0);
    Flush();
    const auto replies = Drain();
    // Stops on a mismatch, since the checks below index the replies.
    ASSERT_EQ(SendersInOrder(replies), c.senders);
    for (const auto& reply : replies)
      EXPECT_EQ(reply.bytes.size() > 3 ? reply.bytes[3] : 0, c.type);
    // Just the first reply is looked at, because the unicast case of this type has no second one.
    if (c.type == 0xF7) {
      EXPECT_EQ(Bytes(replies[0].bytes.begin() + 24, replies[0].bytes.end()), ToVector(Mac(1)));
    } else if (c.type == 0xF5) {
      // F begins the impostor's "FAKE" and V the default "V1.0.4", so each reply carries its own
      // sender's version.
      EXPECT_EQ(replies[0].bytes[16], 'F');
      EXPECT_EQ(replies[1].bytes[16], 'V');
    } else if (c.type == 0xF9) {
      // The record starts at byte 4 of the reply, so its last byte, 119, is byte 123 of the
      // datagram.
      EXPECT_EQ(replies[0].bytes[4 + 119], 0x11);
      EXPECT_EQ(replies[1].bytes[4 + 119], 0);
    }
    const auto readers = simulator->Readers();
    for (std::size_t i = 0; i < readers.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(readers[i].record[0] == 10, c.changed.count(i) == 1);
    }
    simulator.reset();
  }
}

// The set replier confirms every set request at once and before any reader,
// whatever address or MAC it was for, and applies nothing; queries it leaves
// alone.
TEST_F(SimulatorTest, SetReplierConfirmsEverySetRequestFirst) {
  struct Case {
    const char* name;
    void (*set)(sim::Options&);
    Bytes request;
    const char* to;
    std::vector<std::string> senders;
    int changed;  // the reader whose record the request set, -1 none
  };
  // For the cases that leave the options as they are.
  auto keep = [](sim::Options&) {};
  const auto setRequest = ToVector(BuildSetConfigurationRequest({10, 1, 2, 3}, 16, {0, 0, 0, 0}));
  const auto ipSetup = ToVector(BuildIpSetupRequest({10, 1, 2, 3}, 0, 3));
  // No reader's MAC ends in 77 77, so the replier's is the one confirmation to expect.
  const auto ipSetupForNoOne = ToVector(BuildIpSetupRequest({10, 1, 2, 3}, 0x77, 0x77));
  // Two rows are easy to confuse: readers with answerSet off still apply the request, so a record
  // changes, while silent readers do not, so `changed` is -1. A set configuration request sent to
  // the broadcast address gets no confirmation even from the replier, but a broadcast IP-SETUP
  // request does.
  const Case cases[] = {
      {"set request to a reader", keep, setRequest, "127.0.0.3", {"127.0.0.99", "127.0.0.3"}, 1},
      {"set request to no reader", keep, setRequest, "127.0.0.50", {"127.0.0.99"}, -1},
      {"set request to the replier", keep, setRequest, "127.0.0.99", {"127.0.0.99"}, -1},
      {"set request broadcast", keep, setRequest, kBroadcastAddress, {}, -1},
      {"IP-SETUP for a reader", keep, ipSetup, kBroadcastAddress, {"127.0.0.99", "127.0.0.4"}, 2},
      {"IP-SETUP for no reader", keep, ipSetupForNoOne, kBroadcastAddress, {"127.0.0.99"}, -1},
      {"IP-SETUP unicast to no reader", keep, ipSetup, "127.0.0.50", {"127.0.0.99"}, -1},
      {"readers without set replies",
       [](sim::Options& o) { o.answerSet = false; },
       setRequest,
       "127.0.0.3",
       {"127.0.0.99"},
       1},
      {"silent readers",
       [](sim::Options& o) { o.silent = true; },
       ipSetup,
       kBroadcastAddress,
       {"127.0.0.99"},
       -1},
      {"delayed readers",
       [](sim::Options& o) { o.replyDelayMs = 50; },
       setRequest,
       "127.0.0.3",
       {"127.0.0.99", "127.0.0.3"},
       1},
      {"firmware query",
       keep,
       kFirmwareQuery,
       kBroadcastAddress,
       {"127.0.0.2", "127.0.0.3", "127.0.0.4"},
       -1},
      {"configuration query to the replier", keep, kConfigurationQuery, "127.0.0.99", {}, -1},
  };
  ASSERT_TRUE(tool->Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Options options;
    options.readers = sim::MakeReaders(3);
    options.setReplier = "127.0.0.99";
    c.set(options);
    Start(options);
    ASSERT_EQ(tool->Send(c.request, c.to), 0);
    std::vector<Datagram> replies;
    // Receive waits for each expected reply, which the case with a 50 ms delay needs. A reply that
    // does not come is left out here and shows up as a difference in the comparison of senders.
    for (std::size_t i = 0; i < c.senders.size(); ++i) {
      if (auto reply = tool->Receive()) replies.push_back(std::move(*reply));
    }
    Flush();
    // Appends whatever came beyond the expected number, so surplus replies fail the comparison as
    // well.
    for (auto& extra : Drain()) replies.push_back(std::move(extra));
    EXPECT_EQ(SendersInOrder(replies), c.senders);
    for (const auto& reply : replies) {
      // The 4-byte requests are queries, answered with their own reply types; the longer ones here
      // are set requests, and reader and replier confirm those with the same four bytes.
      if (c.request.size() != 4) {
        EXPECT_EQ(reply.bytes, (Bytes{0, 0, 0, 0xFB}));
      }
    }
    const auto readers = simulator->Readers();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // With -1 no index matches, so the check then requires that no record has changed.
      EXPECT_EQ(readers[i].record[0] == 10, i == c.changed);
    }
    simulator.reset();
  }

  // The replier's address has to parse too, or Start fails as it does for a reader's.
  sim::Simulator badAddress(sim::Options{.readers = sim::MakeReaders(1), .setReplier = "x"});
  EXPECT_EQ(badAddress.Start(), EINVAL);
}

// The identification and the extended version go out as raw bytes: control
// characters, bytes over 0x7F and zeros inside them included.
TEST_F(SimulatorTest, IdentificationAndExtendedVersionAreSentAsRawBytes) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string id;
    std::string extendedVersion;
    Bytes firmwareId;  // bytes 8-9 of the firmware response
    Bytes extended;    // bytes 16-32 of the extended version response
  };
  // The expected field is the text followed by zeros up to 17 bytes: "AB\0CD" gives its 5 bytes
  // and then 12 zeros. Longer text is cut.
  auto padded = [](std::string text) {
    Bytes bytes(17, 0);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), bytes.size()), bytes.begin());
    return bytes;
  };
  // 22 bytes long, so this case also shows the cut: the field ends after "cal".
  const std::string formula = "\x1b[A\x85\x9b=cmd|'/C calc'!A0"s;
  const Case cases[] = {
      {"escape and formula", "\x9b\x41"s, formula, {0x9B, 0x41}, padded(formula.substr(0, 17))},
      {"zeros inside", "\0A"s, "AB\0CD"s, {0x00, 'A'}, padded("AB\0CD"s)},
      {"one byte of identification", "Z", "", {'Z', 0}, Bytes(17, 0)},
      {"17 bytes leave no zero",
       "QM",
       "\xff"s + std::string(16, 'x'),
       {'Q', 'M'},
       padded("\xff"s + std::string(16, 'x'))},
  };
  ASSERT_TRUE(tool->Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Options options;
    options.readers = sim::MakeReaders(1);
    options.readers[0].id = c.id;
    options.readers[0].extendedVersion = c.extendedVersion;
    Start(options);
    ASSERT_EQ(tool->Send(kFirmwareQuery, kBroadcastAddress), 0);
    auto firmware = tool->Receive();
    ASSERT_TRUE(firmware);
    ASSERT_EQ(firmware->bytes.size(), 30u);
    EXPECT_EQ(Bytes(firmware->bytes.begin() + 8, firmware->bytes.begin() + 10), c.firmwareId);
    ASSERT_EQ(tool->Send(kExtendedQuery, kBroadcastAddress), 0);
    auto extended = tool->Receive();
    ASSERT_TRUE(extended);
    ASSERT_EQ(extended->bytes.size(), 33u);
    EXPECT_EQ(Bytes(extended->bytes.begin() + 16, extended->bytes.end()), c.extended);
    simulator.reset();
  }
}

// Readers sharing one address: a broadcast or a unicast to that address is
// answered by each of them, from that address, with its own MAC, in order.
TEST_F(SimulatorTest, ReadersSharingAnAddressEachAnswerIt) {
  // More than 255, so the reader number needs the last two bytes of the MAC.
  constexpr int kCount = 1000;
  ASSERT_TRUE(tool->Ok());
  sim::Options options;
  options.readers = sim::MakeReaders(kCount, "127.0.0.2", sim::Addressing::Shared);
  Start(options);
  for (const char* to : {kBroadcastAddress, "127.0.0.2"}) {
    SCOPED_TRACE(to);
    ASSERT_EQ(tool->Send(kFirmwareQuery, to), 0);
    Flush();
    const auto replies = Drain();
    ASSERT_EQ(replies.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
      ASSERT_EQ(replies[i].from, "127.0.0.2");
      // Reply i must come from reader i + 1, with the number's high byte first: reader 300 is 1,
      // 44. This checks the order and that no reader is missing or answers twice.
      ASSERT_EQ(replies[i].bytes[28], static_cast<std::uint8_t>((i + 1) >> 8));
      ASSERT_EQ(replies[i].bytes[29], static_cast<std::uint8_t>(i + 1));
    }
  }
  // With consecutive addresses the second reader would be here; with a shared one nobody is.
  ASSERT_EQ(tool->Send(kFirmwareQuery, "127.0.0.3"), 0);
  Flush();
  EXPECT_TRUE(Drain().empty());
}

// The largest population at one address: a set request to it moves every
// reader, an IP-SETUP request one of them, and each then answers from its
// new address alone.
TEST_F(SimulatorTest, LargestPopulationAtOneAddressTakesSetRequests) {
  // The largest number that fits in the two MAC bytes that hold it, so no two readers share a MAC
  // and the last one ends in FF FF.
  constexpr int kCount = 65535;
  ASSERT_TRUE(tool->Ok());
  sim::Options options;
  options.readers = sim::MakeReaders(kCount, "127.0.0.2", sim::Addressing::Shared);
  options.answerSet = false;  // 65,535 confirmations would only overflow the tool's socket
  Start(options);

  // Sent to the shared address, the request applies to each reader there, and the loopback address
  // it carries moves them all.
  ASSERT_EQ(tool->Send(BuildSetConfigurationRequest({127, 0, 0, 9}, 8, {0, 0, 0, 0}), "127.0.0.2"),
            0);
  Flush();
  auto readers = simulator->Readers();
  EXPECT_TRUE(std::all_of(readers.begin(), readers.end(),
                          [](const sim::ReaderConfig& r) { return r.address == "127.0.0.9"; }));

  // FF FF is the ending of reader 65535 alone, so just the last one moves on to 127.0.0.10.
  ASSERT_EQ(tool->Send(BuildIpSetupRequest({127, 0, 0, 10}, 0xFF, 0xFF), kBroadcastAddress), 0);
  Flush();
  readers = simulator->Readers();
  EXPECT_EQ(readers[kCount - 1].address, "127.0.0.10");
  // Its neighbour, ending in FF FE, stays where the first request put it.
  EXPECT_EQ(readers[kCount - 2].address, "127.0.0.9");

  ASSERT_EQ(tool->Send(kConfigurationQuery, "127.0.0.10"), 0);
  Flush();
  const auto replies = Drain();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].from, "127.0.0.10");
  // Fourth byte of the record, the last part of 127.0.0.10.
  EXPECT_EQ(replies[0].bytes[4 + 3], 10);
  // The old address has been left by everyone and must be silent.
  ASSERT_EQ(tool->Send(kFirmwareQuery, "127.0.0.2"), 0);
  Flush();
  EXPECT_TRUE(Drain().empty());
}

TEST(ReaderInput, MacAndHexBytes) {
  using Mac6 = std::array<std::uint8_t, 6>;
  struct MacCase {
    const char* text;
    std::optional<Mac6> mac;
  };
  // ParseMac takes six groups of two hex digits in either case, joined throughout by dashes or
  // throughout by colons. Mixed or other separators, none, or five or seven groups give nullopt.
  const MacCase macs[] = {
      {"00-1A-2B-77-00-00", Mac6{0x00, 0x1A, 0x2B, 0x77, 0x00, 0x00}},
      {"00:1a:2b:3c:4d:5e", Mac6{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
      {"FF-ff-FF-ff-FF-ff", Mac6{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"00-1A-2B-77-00", std::nullopt},
      {"00-1A-2B-77-00-00-00", std::nullopt},
      {"00-1A:2B-77-00-00", std::nullopt},
      {"001A2B770000", std::nullopt},
      {"00.1A.2B.77.00.00", std::nullopt},
      {"0G-1A-2B-77-00-00", std::nullopt},
      {"", std::nullopt},
  };
  for (const MacCase& c : macs) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sim::ParseMac(c.text), c.mac);
  }
  struct HexCase {
    const char* text;
    std::optional<std::string> bytes;
  };
  // ParseHexBytes takes pairs of hex digits in either case with nothing between them. Empty text
  // is valid and gives an empty string, not nullopt. The expected "\0\xff" needs its length given,
  // since it starts with a zero.
  const HexCase hexes[] = {
      {"9b41", std::string("\x9b\x41")},
      {"1B5b41", std::string("\x1b[A")},
      {"00ff", std::string("\0\xff", 2)},
      {"", std::string()},
      {"9b4", std::nullopt},
      {"zz", std::nullopt},
      {"9b 41", std::nullopt},
  };
  for (const HexCase& c : hexes) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sim::ParseHexBytes(c.text), c.bytes);
  }
}

TEST(MakeReaders, ConsecutiveAddressesAndDistinctMacs) {
  // Starts near the end of a block and makes more than 256 readers, so both the addresses and the
  // MAC numbers have to carry into the next byte.
  const auto readers = sim::MakeReaders(300, "127.0.0.250");
  ASSERT_EQ(readers.size(), 300u);
  EXPECT_EQ(readers[0].address, "127.0.0.250");
  // 250 + 6 = 256 carries into the third part. Addresses ending in 0 are not skipped.
  EXPECT_EQ(readers[6].address, "127.0.1.0");
  // 250 + 299 = 549 = 2 * 256 + 37.
  EXPECT_EQ(readers[299].address, "127.0.2.37");
  EXPECT_EQ(readers[0].mac, Mac(1));
  // Reader 300: 300 = 1 * 256 + 44.
  EXPECT_EQ(readers[299].mac, (std::array<std::uint8_t, 6>{0x02, 0x51, 0x4D, 0, 1, 44}));
  EXPECT_EQ(readers[0].id, "QM");
  EXPECT_EQ(readers[0].version, 5);
  EXPECT_EQ(readers[0].extendedVersion, "V1.0.4");
  EXPECT_EQ(readers[0].record, sim::ReaderConfig{}.record);  // 0.0.0.0: every mode on
  EXPECT_TRUE(sim::MakeReaders(0).empty());

  // Sharing affects the addresses alone; the MACs still count up from 1, and they are what tells
  // such readers apart.
  const auto shared = sim::MakeReaders(3, "127.0.0.250", sim::Addressing::Shared);
  ASSERT_EQ(shared.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shared[i].address, "127.0.0.250");
    EXPECT_EQ(shared[i].mac, Mac(i + 1));
  }
}

}  // namespace
}  // namespace qm::test
