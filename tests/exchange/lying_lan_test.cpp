// quillmere-cli and the reader service on a LAN that lies: readers whose MACs
// end alike, a host that answers for another reader's MAC, a host that
// answers every set request, a send the system refuses, and reader texts
// that would act on a terminal or a spreadsheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "engine/reader_service.h"
#include "recording_progress.h"

namespace qm::test {
namespace {

std::array<std::uint8_t, 6> MacOf(std::initializer_list<std::uint8_t> bytes) {
  std::array<std::uint8_t, 6> mac{};
  std::copy(bytes.begin(), bytes.end(), mac.begin());
  return mac;
}

// The MAC-keyed broadcast names a reader by its last two MAC bytes only:
// with another reader ending alike it is refused, --force or not, and the
// unicast form still reaches the one reader.
TEST_F(CliTest, BroadcastIsRefusedWhenAnotherReaderEndsInTheSameMacBytes) {
  auto readers = sim::MakeReaders(3);
  readers[0].mac = MacOf({0x00, 0x1A, 0x2B, 0x00, 0x00, 0x00});
  readers[1].mac = MacOf({0x00, 0x1A, 0x2B, 0x77, 0x00, 0x00});
  StartSimulator(readers);

  for (const bool force : {false, true}) {
    std::vector<std::string> args = {"set",  "--adapter", "lo", "--mac", "00-1A-2B-00-00-00",
                                     "--ip", "127.0.0.50", "--yes"};
    if (force) args.push_back("--force");
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("reader 00-1A-2B-77-00-00 (127.0.0.3) ends in the same two bytes"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Give subnet bits or a gateway"), std::string::npos) << result.err;
  }
  const std::string plan = File("plan.csv", "mac,ip\n00-1A-2B-77-00-00,127.0.0.51\n");
  CliResult result = Run({"apply", "--adapter", "lo", plan, "--force"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find(":2: Reader 00-1A-2B-77-00-00 (127.0.0.3) cannot be sent"),
            std::string::npos)
      << result.err;
  ExpectNothingSet();

  // Sent to the reader's own address, the change reaches it alone.
  result = Run({"set", "--adapter", "lo", "--mac", "00-1A-2B-00-00-00", "--ip", "127.0.0.50",
                "--subnet-bits", "8", "--clear-gateway", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto now = simulator->Readers();
  EXPECT_EQ(now[0].address, "127.0.0.50");
  EXPECT_EQ(now[1].address, "127.0.0.3");
}

// A host that claims a reader's MAC and answers before it: both rows are
// marked, and no change is sent to that MAC, even by a search that ends
// early on it.
TEST_F(CliTest, MacAnsweredFromTwoAddressesIsMarkedAndNeverChanged) {
  auto readers = sim::MakeReaders(3);
  sim::ReaderConfig impostor = readers[1];
  impostor.address = "127.0.0.9";
  readers.insert(readers.begin(), impostor);  // answers first
  StartSimulator(readers);

  CliResult result = Run({"discover", "--adapter", "lo", "--json"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\"address\":\"127.0.0.9\",\"id\":\"QM\",\"version\":5,"),
            std::string::npos);
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 6) << result.out;
  const auto countOf = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = result.out.find(text); at != std::string::npos;
         at = result.out.find(text, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(countOf("\"shared_mac\":true"), 2u) << result.out;
  EXPECT_EQ(countOf("\"shared_mac\":false"), 2u) << result.out;
  EXPECT_NE(result.err.find("warning: MAC address 02-51-4D-00-00-02 answers from 127.0.0.9 and "
                            "127.0.0.3"),
            std::string::npos)
      << result.err;
  result = Run({"discover", "--adapter", "lo", "--csv"});
  EXPECT_TRUE(SplitLines(result.out).at(0).ends_with(",shared_address,shared_mac,found_by\r"));
  EXPECT_TRUE(SplitLines(result.out).at(1).ends_with(",0,1,broadcast\r")) << result.out;

  // The search for the named MAC ends early, yet sees both hosts.
  for (const auto& form : std::vector<std::vector<std::string>>{
           {"--ip", "127.0.0.60"}, {"--ip", "127.0.0.60", "--subnet-bits", "8"}}) {
    std::vector<std::string> args = {"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-02",
                                     "--yes", "--force"};
    args.insert(args.end(), form.begin(), form.end());
    result = Run(args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("MAC address 02-51-4D-00-00-02 answers from 127.0.0.9 and "
                              "127.0.0.3"),
              std::string::npos)
        << result.err;
  }
  const std::string plan = File("plan.csv", "mac,ip\n02-51-4D-00-00-02,127.0.0.61\n");
  result = Run({"apply", "--adapter", "lo", plan});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("answers from"), std::string::npos) << result.err;
  ExpectNothingSet();
}

// A search that ends early on a named MAC still gives a late real reader a
// fair chance, though the host claiming its MAC answers at once.
TEST_F(CliTest, EarlyEndStillSeesALateSecondClaimant) {
  auto readers = sim::MakeReaders(1);
  readers[0].replyDelayMs = 800;
  sim::ReaderConfig impostor = readers[0];
  impostor.address = "127.0.0.9";
  impostor.replyDelayMs = 0;
  readers.insert(readers.begin(), impostor);
  StartSimulator(readers);
  timing.expectedReaders = 0;  // only the named MAC ends the search

  const CliResult result =
      Run({"discover", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto lines = SplitLines(result.out);
  ASSERT_EQ(lines.size(), 3u) << result.out;
  EXPECT_TRUE(lines[1].ends_with(",0,1,broadcast\r") && lines[2].ends_with(",0,1,broadcast\r")) << result.out;
}

// A configuration reply shorter than its type is not read as zeros (address
// 0.0.0.0, every mode on, 0 subnet bits): the reader keeps "no
// configuration", and a change that would keep its values is refused.
TEST_F(CliTest, ShortConfigurationReplyIsNotRead) {
  auto readers = sim::MakeReaders(2);
  readers[0].configurationLength = 11;
  readers[1].configurationLength = 4;
  StartSimulator(readers);
  timing.configurationWaitMs = 300;

  const CliResult found = Run({"discover", "--adapter", "lo", "--json"});
  EXPECT_EQ(found.status, 4) << found.err;
  EXPECT_NE(found.out.find("\"address\":\"127.0.0.3\""), std::string::npos) << found.out;
  EXPECT_NE(found.out.find("\"configuration\":null"), std::string::npos) << found.out;
  EXPECT_EQ(found.out.find("0.0.0.0"), std::string::npos) << found.out;
  EXPECT_NE(found.err.find("2 of 2 sent no configuration"), std::string::npos) << found.err;

  const CliResult set = Run({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--gateway",
                             "127.0.0.254", "--yes"});
  EXPECT_EQ(set.status, 2) << set.err;
  EXPECT_NE(set.err.find("sent no configuration"), std::string::npos) << set.err;
  ExpectNothingSet();
}

// After the change a host answers with the reader's MAC from another address:
// which of them holds the new values cannot be told, so the change is "not
// confirmed", named with both addresses, and the status is not 0.
TEST_F(CliTest, ChangeAnsweredByAClaimantIsNotConfirmed) {
  std::atomic<bool> sent{false};
  StartSimulator(sim::MakeReaders(1), [&](sim::Options& o) {
    o.onReceive = [&](const sim::Received& received) {
      if (received.bytes.size() < 4) return;
      const std::uint8_t type = received.bytes[3];
      if (type == 0xFD || type == 0xFC) sent = true;
      if (type != 0xF6 || !sent) return;
      std::vector<std::uint8_t> claim(30, 0);
      claim[3] = 0xF7;
      claim[7] = 5;
      claim[8] = 'Q';
      claim[9] = 'M';
      const std::uint8_t mac[] = {0x02, 0x51, 0x4D, 0x00, 0x00, 0x01};
      std::copy(std::begin(mac), std::end(mac), claim.begin() + 24);
      simulator->SendFrom("127.0.0.9", "127.0.0.1", 30719, claim);
    };
  });
  const CliResult result =
      Run({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--ip", "127.0.0.50",
           "--subnet-bits", "8", "--clear-gateway", "--yes", "--json"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.out.find("\"outcome\":\"not-confirmed\""), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("is not confirmed: MAC address 02-51-4D-00-00-01 now answers from"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("127.0.0.9"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("127.0.0.50"), std::string::npos) << result.err;
}

// Reader texts reach the terminal, the JSON and the CSV inert: no control
// character of any kind, and no cell a spreadsheet would evaluate.
TEST_F(CliTest, ReaderTextIsInertInEveryOutput) {
  auto readers = sim::MakeReaders(2);
  readers[0].id = std::string("\x9b\x41", 2);                    // CSI, then 'A'
  readers[0].extendedVersion = "\x1b[1A\x85\x9d" "0;x\a";         // ESC, NEL, OSC, BEL
  readers[1].extendedVersion = "=cmd|'/C calc'!A0";
  StartSimulator(readers);

  for (const char* format : {"--json", "--csv", ""}) {
    std::vector<std::string> args = {"discover", "--adapter", "lo"};
    if (*format != '\0') args.push_back(format);
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    for (std::size_t i = 0; i < result.out.size(); ++i) {
      const auto b = static_cast<unsigned char>(result.out[i]);
      EXPECT_FALSE(b < 0x20 && b != '\n' && b != '\r') << format << " byte " << i;
      EXPECT_NE(b, 0x7F) << format;
      // U+0080-U+009F is C2 80-9F in UTF-8.
      if (b == 0xC2 && i + 1 < result.out.size()) {
        EXPECT_GT(static_cast<unsigned char>(result.out[i + 1]), 0x9F) << format;
      }
    }
    EXPECT_NE(result.out.find(".A"), std::string::npos) << format << result.out;
  }
  const CliResult csv = Run({"discover", "--adapter", "lo", "--csv"});
  EXPECT_NE(csv.out.find(",'=cmd|'/C calc'!A0,"), std::string::npos) << csv.out;
  // Quoted: split on the semicolon, as many locales do, it would shift the cells.
  EXPECT_NE(csv.out.find(",\".[1A..0;x.\","), std::string::npos) << csv.out;
}

// The reader service alone: a set reply counts only from the reader asked,
// and a send the system refuses is reported as not sent.
class ChangeReplies : public CliTest {
 protected:
  ReaderService& Service() {
    if (!service_) {
      service_ = std::make_unique<ReaderService>(progress_);
      ExchangeTiming t;
      t.firmwareWaitMs = 200;
      t.firmwareQuerySends = 3;
      t.setReplyWaitMs = 600;
      service_->SetTiming(t);
    }
    return *service_;
  }
  ChangeRequest RequestFor(const DeviceEntry& reader, bool unicast) {
    ChangeRequest request;
    request.LocalAddressText = "127.0.0.1";
    request.TargetDevice = reader;
    request.AddressBytes = reader.SenderBytes;
    request.SubnetGiven = unicast;
    request.SubnetBits = 8;
    request.Summary = reader.SenderIpText;
    return request;
  }

  RecordingProgress progress_;
  std::unique_ptr<ReaderService> service_;
};

TEST_F(ChangeReplies, SetReplyFromAnotherHostIsNotCounted) {
  StartSimulator(sim::MakeReaders(1), [](sim::Options& o) {
    o.answerSet = false;             // the reader takes the change silently
    o.setReplier = "127.0.0.99";     // and another host claims to have taken it
  });
  const Discovery found = Service().Discover("127.0.0.1");
  ASSERT_EQ(found.readers.size(), 1u);
  for (const bool unicast : {true, false}) {
    const ChangeRequest request = RequestFor(found.readers[0], unicast);
    const ChangeResult result = Service().ChangeReaders({&request, 1});
    ASSERT_EQ(result.outcomes.size(), 1u);
    EXPECT_FALSE(result.outcomes[0].answered) << unicast;
    const auto lines = progress_.Activity();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "The response from 127.0.0.99 is not counted: the request was not sent "
                        "to it"),
              lines.end());
  }
}

TEST_F(ChangeReplies, RefusedSendIsReportedNotSent) {
  StartSimulator(sim::MakeReaders(1));
  DeviceEntry unreachable;
  unreachable.SenderIpText = "198.51.100.7";  // no route in this namespace
  unreachable.SenderBytes = {198, 51, 100, 7};
  unreachable.MacText = "02-51-4D-00-00-09";
  const ChangeRequest request = RequestFor(unreachable, true);
  const ChangeResult result = Service().ChangeReaders({&request, 1});
  ASSERT_EQ(result.outcomes.size(), 1u);
  EXPECT_EQ(result.outcomes[0].status, ChangeOutcome::Status::SendFailed);
  EXPECT_EQ(result.outcomes[0].sendFailure, "Network is unreachable");
  EXPECT_EQ(result.sent, 0);
  EXPECT_TRUE(Received(0xFD).empty());
}

}  // namespace
}  // namespace qm::test
