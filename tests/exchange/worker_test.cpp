// The receive worker on its own: datagrams from plain loopback sockets, then
// a stop. Whatever was sent before the stop is handled before the worker ends.
#include "exchange_fixture.h"

namespace qm::test {
namespace {

// Hex of the 30 bytes FirmwareReply() is expected to send by default. Traces and log lines are
// compared with it whole, so it has to change together with that helper. The 05 is byte 7, the
// version, and the last six bytes are the MAC that the rows show as 00-1A-2B-3C-4D-5E.
constexpr const char* kFirmwareHex = "000000f70000000541420000000000000000000000000000001a2b3c4d5e";

class WorkerTest : public ExchangeTest {};

TEST_F(WorkerTest, StopWhileIdleSaysBye) {
  StartWorker();
  StopWorker();
  // Trace lines carry their own newline; activity lines do not.
  EXPECT_EQ(Traces(), (Lines{"Worker: Running\n", "Worker: Thread says bye, 0\n"}));
  EXPECT_TRUE(Activity().empty());
}

TEST_F(WorkerTest, DatagramsQueuedBeforeTheStopAreHandledInArrivalOrder) {
  StartWorker();
  SendFrom("127.0.0.4", FirmwareReply(0x04));
  SendFrom("127.0.0.2", FirmwareReply(0x02));
  SendFrom("127.0.0.3", FirmwareReply(0x03));
  SendFrom("127.0.0.2", FirmwareReply(0x02));  // a listed sender adds nothing
  // There is no wait between the last send and the stop, so some datagrams may still be queued in
  // the socket. The rows below come out complete only if the worker drains that queue before it
  // ends.
  StopWorker();
  EXPECT_EQ(Rows(), (std::vector<Lines>{{"127.0.0.4", "AB", "5", "00-1A-2B-3C-4D-04"},
                                        {"127.0.0.2", "AB", "5", "00-1A-2B-3C-4D-02"},
                                        {"127.0.0.3", "AB", "5", "00-1A-2B-3C-4D-03"}}));
  EXPECT_EQ(Table().Count(), 3u);
  EXPECT_EQ(Activity(), (Lines{"Received Firmware Response from 127.0.0.4",
                               "Received Firmware Response from 127.0.0.2",
                               "Received Firmware Response from 127.0.0.3"}));
}

TEST_F(WorkerTest, ListedReaderIsUpdatedByItsReplies) {
  ByteVector extended32 = Typed(0xF5, 32);
  extended32[16] = 'V';
  ByteVector extended33 = Typed(0xF5, 33);
  // Copied to bytes 16 to 21, where the version text starts. The bytes are V, 1, ., 0, a control
  // character and A; the expected "V1.0.A" shows the control character replaced by a dot and the
  // text ending at the zeros behind it.
  const std::uint8_t text[] = {0x56, 0x31, 0x2e, 0x30, 0x07, 0x41};
  std::copy(std::begin(text), std::end(text), extended33.begin() + 16);
  // Address 0.0.6.0, 24 subnet bits, gateway 10.0.0.1, the rest of the
  // 124 bytes zero.
  ByteVector configuration = FromHex("000000f90000060000001800000000000a000001");
  // The hex gives 20 bytes, so 104 zeros are added. At any length under 124 the reply would be
  // reported as too short and nothing would be stored.
  configuration.resize(124, 0);
  const std::string configurationHex = HexText(configuration);

  ByteVector sameReaderAgain = FirmwareReply();
  sameReaderAgain[7] = 9;  // another version, the same address and MAC

  StartWorker();
  // Has to go first: it creates the table entry that the extended version and configuration
  // replies then fill in. From an unlisted sender those replies add no row.
  SendFrom("127.0.0.2", FirmwareReply());
  SendFrom("127.0.0.2", sameReaderAgain);  // a listed reader: ignored
  SendFrom("127.0.0.2", extended32);           // wrong length: reported, not decoded
  SendFrom("127.0.0.2", extended33);
  SendFrom("127.0.0.2", configuration);
  StopWorker();

  // The version column shows the extended text once there is one, while the entry itself still
  // keeps the "5" of the first reply. That it is not "9" shows the repeated firmware reply changed
  // nothing.
  EXPECT_EQ(Rows(), (std::vector<Lines>{{"127.0.0.2", "AB", "V1.0.A", "00-1A-2B-3C-4D-5E"}}));
  const auto entry = Table().At(0);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->VersionText, "5");
  EXPECT_EQ(entry->ExtendedVersionText, "V1.0.A");
  EXPECT_EQ(entry->ConfigIpText, "0.0.6.0");
  EXPECT_TRUE(entry->ConfigAutoIp);
  EXPECT_FALSE(entry->ConfigDhcp);
  EXPECT_FALSE(entry->ConfigBootP);
  EXPECT_EQ(entry->ConfigSubnetBits, 24);
  EXPECT_EQ(entry->ConfigGatewayText, "10.0.0.1");
  // The configuration reply raises this signal. The odd-datagram cases below show that a firmware
  // reply or an extended version reply alone leaves it unset.
  EXPECT_EQ(Replies().Wait(0), WaitResult::Signaled);

  const std::string from = " From:127.0.0.2 Data:";
  // Five datagrams give four receive lines, as the repeated firmware reply is not traced. The
  // 32-byte reply is still traced in full although it is not decoded.
  EXPECT_EQ(Traces(),
            (Lines{"Worker: Running\n",
                   "Worker: Received 0xF7 Response: Len:30" + from + kFirmwareHex + "\n",
                   "Worker: Received 0xF5: Len:32" + from + HexText(extended32) + "\n",
                   "Worker: Received 0xF5: Len:33" + from + HexText(extended33) + "\n",
                   "Worker: Received 0xF9 Command: Len:124" + from + configurationHex + "\n",
                   "Worker: Thread says bye, 0\n"}));
  EXPECT_EQ(Activity(),
            (Lines{"Received Firmware Response from 127.0.0.2",
                   "Extended Version Response from 127.0.0.2 is 32 bytes, shorter than 33: not read",
                   "Received Extended Version Response from 127.0.0.2",
                   "Received Configuration Response from 127.0.0.2"}));
}

// Each reply type at every length from 4 to one past its own, from a listed
// reader: decoded only when it is as long as its type, never read as zeros.
TEST_F(WorkerTest, ReplyIsDecodedOnlyAtItsTypesLength) {
  struct Type {
    std::uint8_t type;
    // Shortest length at which a reply of this type is decoded.
    std::size_t length;
  };
  for (const Type& t : {Type{0xF7, 30}, Type{0xF5, 33}, Type{0xF9, 124}, Type{0xFB, 4}}) {
    // Starts at 4 because the type is byte 3; anything shorter has no type and is handled as a
    // plain message.
    for (std::size_t n = 4; n <= t.length + 1; ++n) {
      SCOPED_TRACE(testing::Message() << std::hex << int(t.type) << std::dec << " of " << n);
      // One fixture serves every round. Without this, the reader listed at 30 bytes would still be
      // there at 31, where the count must be 0.
      ClearWorkerTable();
      StartWorker();
      // The other types need a listed reader to update. For 0xF7 the table stays empty, so the
      // count tells whether the reply was accepted.
      if (t.type != 0xF7) SendFrom("127.0.0.2", FirmwareReply(0x02));
      ByteVector reply = Typed(t.type, n);
      if (t.type == 0xF7) {
        reply = FirmwareReply(0x05, n);
      } else if (t.type == 0xF5 && n > 16) {
        // Marker bytes are written only when the reply is long enough to hold their index. They
        // make a wrongly decoded short reply visible, since zeros could pass for an empty result.
        reply[16] = 'V';
      } else if (t.type == 0xF9 && n > 10) {
        reply[4] = 10;   // address 10.0.0.5 from byte 4
        reply[7] = 5;
        reply[10] = 24;  // subnet bits
      }
      SendFrom("127.0.0.2", reply);
      StopWorker();
      const auto entry = Table().At(0);
      if (t.type == 0xF7) {
        EXPECT_EQ(Table().Count(), n == 30 ? 1u : 0u);
        // At lengths other than 30 there is no entry, so the checks below would fail.
        continue;
      }
      ASSERT_TRUE(entry);
      EXPECT_EQ(entry->ExtendedVersionText, t.type == 0xF5 && n == 33 ? "V" : "");
      // A configuration may be longer than its type: 124 and 125 bytes are both decoded. Firmware
      // and extended version replies need their exact length, so 31 and 34 bytes are refused.
      const bool configured = t.type == 0xF9 && n >= 124;
      EXPECT_EQ(HasConfiguration(*entry), configured);
      EXPECT_EQ(entry->ConfigIpText, configured ? "10.0.0.5" : "");
      if (t.type == 0xF9) {
        EXPECT_EQ(Table().ConfiguredCount(), configured ? 1u : 0u);
      }
    }
  }
}

// One odd or unlisted datagram from 127.0.0.2, followed by a reader's
// FirmwareResponse from 127.0.0.3 that must still be received.
struct OddCase {
  const char* name;
  ByteVector bytes;
  Lines traces;    // between "Worker: Running" and the reader's lines
  Lines activity;  // before the reader's line
  // Whether the datagram itself appears in the log as received.
  bool logged;
  // Whether the reply signal is set at the end; the firmware reply that follows never sets it.
  bool signals;
};

class OddDatagramTest : public ExchangeTest, public ::testing::WithParamInterface<OddCase> {};

TEST_P(OddDatagramTest, IsReportedAndReceivingGoesOn) {
  const OddCase& c = GetParam();
  // Logging starts before the worker and stops after it has ended, so the log covers both
  // datagrams.
  StartLog();
  StartWorker();
  SendFrom("127.0.0.2", c.bytes);
  SendFrom("127.0.0.3", FirmwareReply());
  StopWorker();
  service->Log().StopLogging();

  Lines traces{"Worker: Running\n"};
  traces.insert(traces.end(), c.traces.begin(), c.traces.end());
  traces.push_back(std::string("Worker: Received 0xF7 Response: Len:30 From:127.0.0.3 Data:") +
                   kFirmwareHex + "\n");
  traces.push_back("Worker: Thread says bye, 0\n");
  EXPECT_EQ(Traces(), traces);

  Lines activity = c.activity;
  activity.push_back("Received Firmware Response from 127.0.0.3");
  EXPECT_EQ(Activity(), activity);

  Lines logged;
  if (c.logged) logged.push_back(HexText(c.bytes) + " (127.0.0.2) ");
  logged.push_back(std::string(kFirmwareHex) + " (127.0.0.3) ");
  EXPECT_EQ(LogLines("(<-)"), logged);

  // Whatever the odd datagram was, it must not add a row, not even a well-formed configuration
  // from an unlisted sender.
  EXPECT_EQ(Rows(), (std::vector<Lines>{{"127.0.0.3", "AB", "5", "00-1A-2B-3C-4D-5E"}}));
  EXPECT_EQ(Replies().Wait(0), c.signals ? WaitResult::Signaled : WaitResult::Timeout);
}

const std::string k256Hex = HexText(Typed(0xFD, 256));
const std::string kFrom = " From:127.0.0.2 Data:";

// Short and Zero have no type byte, and Long, at 300 bytes, is reported as error 90 (EMSGSIZE on
// Linux) despite its firmware type; none of the three is logged. 256 bytes still arrive whole.
// Firmware29 and Firmware31 are logged but leave no trace or activity line, unlike a short
// configuration, which gets both. Each case's name becomes part of its test's name, so names must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Worker, OddDatagramTest,
    ::testing::Values(
        OddCase{"Short",
                {0x12, 0x34},
                {"Worker: Received Message: 1234\n"},
                {"Worker: Received Msg:1234"},
                false,
                false},
        OddCase{
            "Zero", {}, {"Worker: Received Message: \n"}, {"Worker: Received Msg:"}, false, false},
        OddCase{"Long",
                Typed(0xF7, 300),
                {"Worker: recvfrom() failed with error 90\n"},
                {"Worker: recvfrom() failed with error 90"},
                false,
                false},
        OddCase{"Largest",
                Typed(0xFD, 256),
                {"Worker: Random Received Message: " + k256Hex + "\n"},
                {"Worker: Received Msg:" + k256Hex},
                true,
                false},
        OddCase{"Unknown",
                {0, 0, 0, 0xFD, 1, 2},
                {"Worker: Random Received Message: 000000fd0102\n"},
                {"Worker: Received Msg:000000fd0102"},
                true,
                false},
        OddCase{"FirmwareQuery",
                {0, 1, 0, 0xF6},
                {"Worker: Received 0xF6 Command: Len:4" + kFrom + "000100f6\n"},
                {},
                true,
                false},
        OddCase{"ExtendedVersionQuery",
                {0, 0, 0, 0xF4},
                {"Worker: Received 0xF4 Command: Len:4" + kFrom + "000000f4\n"},
                {},
                true,
                false},
        OddCase{"ConfigurationQuery",
                {0, 0, 0, 0xF8},
                {"Worker: Received 0xF8 Command: Len:4" + kFrom + "000000f8\n"},
                {},
                true,
                false},
        OddCase{"IpSetup",
                Typed(0xFC, 20),
                {"Worker: Received 0xFC Command: Len:20" + kFrom + HexText(Typed(0xFC, 20)) + "\n"},
                {"Worker: Received 0xFC Command: Len:20 from: 127.0.0.2"},
                true,
                false},
        // No set request went to it: reported, and signals nothing.
        OddCase{"SetReply",
                {0, 0, 0, 0xFB},
                {"Worker: Received 0xFB Response: Len:4" + kFrom + "000000fb\n"},
                {"Received Set Network Configuration Response from 127.0.0.2"},
                true,
                false},
        OddCase{"UnlistedConfiguration",
                Typed(0xF9, 124),
                {"Worker: Received 0xF9 Command: Len:124" + kFrom + HexText(Typed(0xF9, 124)) +
                 "\n"},
                {"Received Configuration Response from 127.0.0.2"},
                true,
                true},
        // Too short to be one: logged and traced as it came, never decoded.
        OddCase{"ShortConfiguration",
                Typed(0xF9, 8),
                {"Worker: Received 0xF9 Command: Len:8" + kFrom + "000000f900000000\n"},
                {"Configuration Response from 127.0.0.2 is 8 bytes, shorter than 124: not read"},
                true,
                false},
        OddCase{"UnlistedExtendedVersion",
                Typed(0xF5, 33),
                {"Worker: Received 0xF5: Len:33" + kFrom + HexText(Typed(0xF5, 33)) + "\n"},
                {"Received Extended Version Response from 127.0.0.2"},
                true,
                false},
        OddCase{"Firmware29", FirmwareReply(0x5E, 29), {}, {}, true, false},
        OddCase{"Firmware31", FirmwareReply(0x5E, 31), {}, {}, true, false}),
    [](const ::testing::TestParamInfo<OddCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qm::test
