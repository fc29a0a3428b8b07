/*
 * Tests the decoders that turn reply bytes into a DeviceEntry, the number parser, and the table
 * that collects readers. AppendIfNew gives each new entry a row number in arrival order;
 * configuration and extended version replies then fill that row, matched by sender. Replies are
 * taken only after the table has been told to accept their kind, so tests that apply them call the
 * Accept methods first. Rows that share an address are marked, and count as answered without being
 * filled.
 */
#include "protocol/device_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace qm {
namespace {

// A zero-filled datagram with its type in byte 3 and single bytes set by offset. A length below 4
// leaves no type, and an offset past the end throws from at().
std::vector<std::uint8_t> Datagram(std::size_t length, std::uint8_t type,
                                   std::initializer_list<std::pair<std::size_t, std::uint8_t>> at) {
  std::vector<std::uint8_t> d(length, 0);
  if (length > 3) d[3] = type;
  for (const auto& [i, b] : at) d.at(i) = b;
  return d;
}

std::vector<std::uint8_t> Firmware(std::uint8_t version, std::uint8_t id0, std::uint8_t id1) {
  return Datagram(30, 0xF7,
                  {{7, version},
                   {8, id0},
                   {9, id1},
                   {24, 0x00},
                   {25, 0x1a},
                   {26, 0x2b},
                   {27, 0x3c},
                   {28, 0x4d},
                   {29, 0x5e}});
}

TEST(DeviceTableDecode, FirmwareResponse) {
  const DeviceEntry e = DecodeFirmwareResponse(Firmware(5, 'A', 'B'), "192.168.1.20");
  EXPECT_EQ(e.IdText, "AB");
  EXPECT_EQ(e.VersionText, "5");
  EXPECT_EQ(e.MacText, "00-1A-2B-3C-4D-5E");
  EXPECT_EQ(e.MacBytes, (std::array<std::uint8_t, 6>{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}));
  EXPECT_EQ(e.SenderIpText, "192.168.1.20");
  EXPECT_EQ(e.SenderBytes, (Octets{192, 168, 1, 20}));
  // Everything else keeps the values of a new entry.
  EXPECT_EQ(e.ConfigIpText, "");
  // -1 stands for no configuration yet, because 0 is a value a reader can report.
  EXPECT_EQ(e.ConfigSubnetBits, -1);
  EXPECT_EQ(e.ExtendedVersionText, "");
  EXPECT_FALSE(e.ConfigAutoIp || e.ConfigDhcp || e.ConfigBootP);
}

TEST(DeviceTableDecode, IdBytesAlwaysGiveValidUtf8) {
  struct Case {
    std::uint8_t id0, id1;
    std::string text;
  };
  // The two bytes are read as Latin-1 and written as UTF-8, so E9 becomes two bytes of text. Zero,
  // control bytes, 7F and the C1 range each become a dot; A0, just above that range, is kept.
  const Case cases[] = {
      {0x00, 'Z', ".Z"},             // a zero byte
      {0x07, 0x7F, ".."},            // controls
      {0xE9, 0xFF, "\u00e9\u00ff"},  // Latin-1
      // C1 controls act on terminals as escapes do.
      {0x80, ' ', ". "},
      {0x9B, 0xA0, ".\u00a0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeFirmwareResponse(Firmware(255, c.id0, c.id1), "1.2.3.4").IdText, c.text);
  }
  EXPECT_EQ(DecodeFirmwareResponse(Firmware(255, 'A', 'A'), "1.2.3.4").VersionText, "255");
}

TEST(DeviceTableDecode, SenderBytesStopAtTheFirstTokenThatIsNoNumber) {
  struct Case {
    const char* sender;
    Octets bytes;
  };
  // Tokens are split at dots and empty ones are skipped, so 10..0.7 gives 10, 0, 7 and a last 0.
  // At x the reading stops and the rest stays 0. A number too large keeps its low byte, 300 - 256
  // = 44, and a fifth token is left out.
  const Case cases[] = {
      {"10.0.0.7", {10, 0, 0, 7}}, {"10..0.7", {10, 0, 7, 0}},
      {"10.x.0.7", {10, 0, 0, 0}}, {"300.1.2.3", {300 & 0xFF, 1, 2, 3}},
      {"1.2.3.4.5", {1, 2, 3, 4}}, {"", {0, 0, 0, 0}},
      {"::1", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeFirmwareResponse(Firmware(1, 'A', 'B'), c.sender).SenderBytes, c.bytes)
        << c.sender;
  }
}

TEST(DeviceTableDecode, ShortFirmwareDatagramReadsMissingBytesAsZero) {
  // Byte 7, the version, is the last one present; the identifier and the MAC lie past the end.
  const DeviceEntry e = DecodeFirmwareResponse(Datagram(8, 0xF7, {{7, 9}}), "1.2.3.4");
  EXPECT_EQ(e.VersionText, "9");
  EXPECT_EQ(e.IdText, "..");
  EXPECT_EQ(e.MacText, "00-00-00-00-00-00");
}

TEST(DeviceTableDecode, ConfigurationResponse) {
  DeviceEntry e;
  // Set beforehand so that the checks can tell flags left alone from flags cleared.
  e.ConfigAutoIp = e.ConfigBootP = true;
  DecodeConfigurationResponse(
      e, Datagram(124, 0xF9,
                  {{4, 10}, {5, 0}, {6, 0}, {7, 5}, {10, 24}, {16, 10}, {19, 1}, {123, 0x77}}));
  EXPECT_EQ(e.ConfigIpText, "10.0.0.5");
  EXPECT_EQ(e.ConfigIpBytes, (Octets{10, 0, 0, 5}));
  EXPECT_EQ(e.ConfigSubnetBits, 24);
  EXPECT_EQ(e.ConfigGatewayText, "10.0.0.1");
  EXPECT_EQ(e.ConfigGatewayBytes, (Octets{10, 0, 0, 1}));
  EXPECT_TRUE(e.ConfigAutoIp);  // not a mode address: flags unchanged
  EXPECT_FALSE(e.ConfigDhcp);
  EXPECT_TRUE(e.ConfigBootP);
  // The record is a copy of the reply from byte 4 on: byte 4 is its element 0 and byte 123 its
  // element 119.
  EXPECT_EQ(e.ConfigRecord[0], 10);
  EXPECT_EQ(e.ConfigRecord[119], 0x77);

  // A second reply to the same entry, now with a mode address: 6 sets the disable bits of DHCP and
  // BootP and leaves AutoIP on, so BootP changes from true to false.
  DecodeConfigurationResponse(e, Datagram(124, 0xF9, {{6, 6}}));
  EXPECT_EQ(e.ConfigIpText, "0.0.6.0");
  EXPECT_TRUE(e.ConfigAutoIp);
  EXPECT_FALSE(e.ConfigDhcp);
  EXPECT_FALSE(e.ConfigBootP);
}

TEST(DeviceTableDecode, ShortConfigurationResponseReadsZeros) {
  DeviceEntry e;
  e.ConfigRecord.fill(0xAA);
  DecodeConfigurationResponse(e, Datagram(4, 0xF9, {}));
  EXPECT_EQ(e.ConfigIpText, "0.0.0.0");
  EXPECT_EQ(e.ConfigSubnetBits, 0);
  EXPECT_EQ(e.ConfigGatewayText, "0.0.0.0");
  EXPECT_TRUE(e.ConfigAutoIp && e.ConfigDhcp && e.ConfigBootP);
  EXPECT_EQ(e.ConfigRecord, (std::array<std::uint8_t, kConfigRecordLength>{}));
}

TEST(DeviceTableDecode, ExtendedVersion) {
  struct Case {
    std::vector<std::uint8_t> tail;  // bytes from 16 on
    std::size_t length;
    std::string text;
  };
  const std::vector<std::uint8_t> full(17, 'x');
  // The text starts at byte 16 and ends at the first zero, after 17 characters or with the
  // datagram, whichever is first: 20 bytes leave 20 - 16 = 4. FF becomes a dot here, while the
  // identifier keeps it as a letter.
  const Case cases[] = {
      {{0x56, 0x31, 0x2e, 0x30, 0x07, 0x41, 0x00, 0x42}, 33, "V1.0.A"},
      {full, 33, std::string(17, 'x')},
      {full, 40, std::string(17, 'x')},  // at most 17 characters
      {full, 20, "xxxx"},                // ends with the datagram
      {{0x00, 0x41}, 33, ""},
      {{0x80, 0xFF, 0x7F, 0x1F}, 33, "...."},
      {{}, 10, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> d(c.length, 0);
    for (std::size_t i = 0; i < c.tail.size() && 16 + i < d.size(); ++i) d[16 + i] = c.tail[i];
    DeviceEntry e;
    // Old text shows that an empty result replaces what was there rather than leaving it.
    e.ExtendedVersionText = "old";
    DecodeExtendedVersion(e, d);
    EXPECT_EQ(e.ExtendedVersionText, c.text);
  }
}

// The result is 0 when the whole text was read, 1 when something was left over or no digit was
// found, and -1 when the text is longer than 1,024 characters. With 1 the value still holds the
// number read so far, as in 1x; with -1 it is 0. A number out of range is held at LONG_MAX or
// LONG_MIN and still gives 0, and so does an empty text.
TEST(ParseDecimal, StrtolRules) {
  struct Case {
    std::string text;
    int result;
    long value;
  };
  const Case cases[] = {
      {"12", 0, 12},
      {"", 0, 0},
      {"1x", 1, 1},
      {" 7", 0, 7},
      {"\t\n\v\f\r-7", 0, -7},
      {"+0", 0, 0},
      {"-0", 0, 0},
      {"007", 0, 7},
      {"7 ", 1, 7},
      {" ", 1, 0},
      {"+", 1, 0},
      {"--1", 1, 0},
      {"0x10", 1, 0},
      {"\u00e912", 1, 0},
      {"9223372036854775807", 0, LONG_MAX},
      {"9223372036854775808", 0, LONG_MAX},
      {"-9223372036854775808", 0, LONG_MIN},
      {"-99999999999999999999999", 0, LONG_MIN},
      {std::string(1024, '1').replace(0, 1, "-"), 0, LONG_MIN},
      {std::string(1023, '0') + "5", 0, 5},
      {std::string(1025, '0'), -1, 0},
      {std::string(1025, 'a'), -1, 0},
      {[] {  // 1,024 two-byte characters: 2,048 bytes but not too long
         std::string s;
         for (int i = 0; i < 1024; ++i) s += "\u00e9";
         return s;
       }(),
       1, 0},
      {[] {
         std::string s;
         for (int i = 0; i < 1025; ++i) s += "\u00e9";
         return s;
       }(),
       -1, 0},
  };
  for (const Case& c : cases) {
    // No case expects 42, so each also shows that the value is written, even when the result is
    // not 0.
    long value = 42;
    EXPECT_EQ(ParseDecimal(c.text, value), c.result) << c.text.substr(0, 30);
    EXPECT_EQ(value, c.value) << c.text.substr(0, 30);
  }
}

// Leaves the MAC at its default, so readers made by this overload differ by address alone.
DeviceEntry Reader(std::string sender) {
  DeviceEntry e;
  e.SenderIpText = std::move(sender);
  return e;
}

TEST(DeviceTable, AppendsNewSendersInArrivalOrder) {
  DeviceTable table;
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.1")), 0);
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.2")), 1);
  // Same address and MAC but another identifier: it counts as the listed reader, and the row keeps
  // its first text.
  DeviceEntry again = Reader("10.0.0.1");
  again.IdText = "ZZ";
  EXPECT_EQ(table.AppendIfNew(again), std::nullopt);  // a listed reader changes nothing
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.3")), 2);
  EXPECT_EQ(table.Count(), 3u);
  EXPECT_EQ(table.At(0)->IdText, "");
  EXPECT_TRUE(table.Contains("10.0.0.2"));
  EXPECT_FALSE(table.Contains("10.0.0.4"));
  EXPECT_EQ(table.At(3), std::nullopt);
  EXPECT_EQ(table.At(-1), std::nullopt);
  EXPECT_EQ(table.At(2)->SenderIpText, "10.0.0.3");

  table.Clear();
  EXPECT_EQ(table.Count(), 0u);
  EXPECT_FALSE(table.Contains("10.0.0.1"));
  // Row numbers start again at 0 after Clear, so a row kept from before no longer names the same
  // reader.
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.2")), 0);
}

// A copy is a snapshot: its rows, counts and lookups stay as they were
// while the table goes on filling, and the copy works as a table of its own.
TEST(DeviceTable, ACopyIsASnapshot) {
  DeviceTable table;
  // Must come before the replies, since a new table refuses them. The copy takes this state over,
  // which lets it accept the reply further down.
  table.AcceptExtendedVersions();
  table.AcceptConfigurations();
  for (const char* s : {"10.0.0.1", "10.0.0.2"}) table.AppendIfNew(Reader(s));
  const auto config = Datagram(124, 0xF9, {{4, 10}, {7, 9}, {10, 16}});
  ASSERT_TRUE(table.ApplyConfiguration("10.0.0.1", config));

  // Taken when row 0 is configured and row 1 is not; what follows changes row 1, adds a row and
  // then empties the source.
  DeviceTable copy(table);
  ASSERT_TRUE(table.ApplyConfiguration("10.0.0.2", config));
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.3")), 2);
  table.Clear();

  EXPECT_EQ(copy.Count(), 2u);
  EXPECT_EQ(copy.ConfiguredCount(), 1u);
  EXPECT_EQ(copy.At(0)->ConfigIpText, "10.0.0.9");
  EXPECT_EQ(copy.At(1)->ConfigIpText, "");
  EXPECT_TRUE(copy.Contains("10.0.0.2"));
  EXPECT_EQ(copy.AppendIfNew(Reader("10.0.0.1")), std::nullopt);  // still listed there
  ASSERT_TRUE(copy.ApplyConfiguration("10.0.0.2", config));   // it still accepts replies
  EXPECT_EQ(copy.ConfiguredCount(), 2u);
  EXPECT_EQ(table.Count(), 0u);
}

TEST(DeviceTable, AReplyChangesOnlyItsSendersEntry) {
  DeviceTable table;
  table.AcceptExtendedVersions();
  table.AcceptConfigurations();
  for (const char* s : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) table.AppendIfNew(Reader(s));
  const auto config = Datagram(124, 0xF9, {{4, 10}, {7, 9}, {10, 16}});
  const auto applied = table.ApplyConfiguration("10.0.0.2", config);
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->first, 1);
  EXPECT_EQ(table.At(1)->ConfigIpText, "10.0.0.9");
  EXPECT_EQ(table.At(0)->ConfigIpText, "");
  EXPECT_EQ(table.At(2)->ConfigIpText, "");
  EXPECT_EQ(table.ApplyConfiguration("10.0.0.4", config), std::nullopt);
}

TEST(DeviceTable, UpdateMatchIgnoresAsciiCase) {
  DeviceTable table;
  table.AcceptExtendedVersions();
  table.AcceptConfigurations();
  table.AppendIfNew(Reader("reader.Local"));
  table.AppendIfNew(Reader("10.0.0.1"));
  auto version = Datagram(33, 0xF5, {{16, 'h'}, {17, 'i'}, {18, 't'}});
  EXPECT_EQ(table.ApplyExtendedVersion("READER.LOCAL", version)->first, 0);
  EXPECT_EQ(table.At(0)->ExtendedVersionText, "hit");
  EXPECT_EQ(table.At(1)->ExtendedVersionText, "");
}

// The byte is added to the text as a decimal digit, so only 0 to 9 keep bytes and text in step.
DeviceEntry Reader(std::string sender, std::uint8_t lastMacByte) {
  DeviceEntry e = Reader(std::move(sender));
  e.MacBytes[5] = lastMacByte;
  e.MacText = "00-00-00-00-00-0" + std::to_string(lastMacByte);
  return e;
}

// A reader is its address and its MAC. Two at one address are both listed
// and marked; the replies that follow carry no MAC, so they count both as
// answered and fill neither, and what one had before is withdrawn.
TEST(DeviceTable, ReadersSharingAnAddressAreBothListedAndGetNoReplies) {
  DeviceTable table;
  table.AcceptExtendedVersions();
  table.AcceptConfigurations();
  // AppendIfNew fills this with the rows that the call marks for the first time; the appended row
  // is not among them.
  std::vector<int> sharing;
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.1", 1), &sharing), 0);
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.2", 2), &sharing), 1);
  EXPECT_TRUE(sharing.empty());
  const auto config = Datagram(124, 0xF9, {{4, 10}, {7, 9}, {10, 16}});
  ASSERT_TRUE(table.ApplyConfiguration("10.0.0.1", config));
  ASSERT_TRUE(table.ApplyExtendedVersion("10.0.0.1", Datagram(33, 0xF5, {{16, 'V'}})));

  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.1", 1)), std::nullopt);  // the same reader again
  EXPECT_TRUE(table.Contains("10.0.0.1", Reader("10.0.0.1", 1).MacBytes));
  EXPECT_FALSE(table.Contains("10.0.0.1", Reader("10.0.0.1", 3).MacBytes));
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.1", 3), &sharing), 2);
  EXPECT_EQ(sharing, std::vector<int>{0});
  // Those marked already are not named again: a thousand readers at one
  // address cost a thousand steps.
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.1", 4), &sharing), 3);
  // The vector still held row 0 from the call before, so each call starts it afresh.
  EXPECT_TRUE(sharing.empty());
  // Row 0 had a configuration and a version before the second reader appeared, so its empty texts
  // show that both were withdrawn.
  for (int row : {0, 2, 3}) {
    const DeviceEntry entry = *table.At(row);
    EXPECT_TRUE(entry.SharedAddress) << row;
    EXPECT_FALSE(HasConfiguration(entry)) << row;
    EXPECT_EQ(entry.ConfigIpText, "") << row;
    EXPECT_EQ(entry.ExtendedVersionText, "") << row;
  }
  EXPECT_FALSE(table.At(1)->SharedAddress);

  EXPECT_EQ(table.ApplyConfiguration("10.0.0.1", config), std::nullopt);
  EXPECT_EQ(table.ApplyExtendedVersion("10.0.0.1", Datagram(33, 0xF5, {{16, 'V'}})), std::nullopt);
  EXPECT_FALSE(HasConfiguration(*table.At(2)));
  EXPECT_EQ(table.ConfiguredCount(), 3u);  // rows 0, 2 and 3, none of them filled
  EXPECT_EQ(table.ExtendedVersionCount(), 3u);
  EXPECT_EQ(table.ApplyConfiguration("10.0.0.2", config)->first, 1);
  EXPECT_EQ(table.ConfiguredCount(), 4u);
}

// Replies applied one after another: each entry counts once however often
// it answers, an unknown sender changes nothing, and the call returns the
// row and the entry as it now is.
TEST(DeviceTable, ApplyRepliesCountsEachEntryOnce) {
  DeviceTable table;
  table.AcceptExtendedVersions();
  table.AcceptConfigurations();
  for (const char* s : {"10.0.0.1", "10.0.0.2", "Reader.Local"}) table.AppendIfNew(Reader(s));
  EXPECT_EQ(table.ExtendedVersionCount(), 0u);
  EXPECT_FALSE(table.At(2)->SharedAddress);
  EXPECT_EQ(table.ConfiguredCount(), 0u);

  // Steps run in order on one table, and versions and configured are the totals expected after
  // each, not the change it makes.
  struct Step {
    bool configuration;  // else an extended version
    const char* sender;
    std::uint8_t value;  // version digit, or the address's last octet
    std::optional<int> row;
    std::size_t versions;
    std::size_t configured;
  };
  const Step steps[] = {
      {false, "10.0.0.2", '2', 1, 1, 0},
      // Again (an answer to a repeated query): the first answer stands.
      {false, "10.0.0.2", '3', std::nullopt, 1, 0},
      {false, "10.0.0.9", '4', std::nullopt, 1, 0},
      {true, "10.0.0.1", 7, 0, 1, 1},
      {true, "READER.LOCAL", 5, 2, 1, 2},  // ASCII case does not matter
      {true, "10.0.0.1", 8, std::nullopt, 1, 2},
      {true, "10.0.0.9", 9, std::nullopt, 1, 2},
      {false, "reader.local", '6', 2, 2, 2},
  };
  for (const Step& s : steps) {
    const std::string what = std::string(s.configuration ? "configuration " : "version ") +
                             s.sender + " " + std::to_string(s.value);
    const auto applied =
        s.configuration
            ? table.ApplyConfiguration(s.sender, Datagram(124, 0xF9, {{4, 10}, {7, s.value}}))
            : table.ApplyExtendedVersion(s.sender, Datagram(33, 0xF5, {{16, 'V'}, {17, s.value}}));
    // Checked before the skip below, so a refused reply must also leave both totals as they were.
    EXPECT_EQ(table.ExtendedVersionCount(), s.versions) << what;
    EXPECT_EQ(table.ConfiguredCount(), s.configured) << what;
    ASSERT_EQ(applied.has_value(), s.row.has_value()) << what;
    if (!applied) continue;
    const auto& [row, entry] = *applied;
    EXPECT_EQ(row, *s.row) << what;
    const std::string want = s.configuration ? "10.0.0." + std::to_string(s.value)
                                             : std::string("V") + static_cast<char>(s.value);
    EXPECT_EQ(s.configuration ? entry.ConfigIpText : entry.ExtendedVersionText, want) << what;
    // The returned entry is the table's row, key included.
    const auto stored = table.At(row);
    ASSERT_TRUE(stored) << what;
    EXPECT_EQ(entry.SenderIpText, stored->SenderIpText) << what;
    EXPECT_EQ(entry.ExtendedVersionText, stored->ExtendedVersionText) << what;
    EXPECT_EQ(entry.ConfigIpText, stored->ConfigIpText) << what;
  }
  EXPECT_EQ(table.At(1)->ConfigIpText, "");  // never configured
  EXPECT_EQ(table.At(1)->ExtendedVersionText, "V2");
  EXPECT_EQ(table.At(0)->ConfigIpText, "10.0.0.7");
  EXPECT_EQ(table.At(0)->ExtendedVersionText, "");
  // Tells a second answer from a refusal for another reason, since both return an empty optional.
  // The next call sets it back to false, so it need not be reset between calls.
  bool repeated = false;
  EXPECT_EQ(table.ApplyConfiguration("10.0.0.1", Datagram(124, 0xF9, {}), &repeated),
            std::nullopt);
  EXPECT_TRUE(repeated);
  EXPECT_EQ(table.ApplyConfiguration("10.0.0.2", Datagram(124, 0xF9, {}), &repeated)->first, 1);
  EXPECT_FALSE(repeated);

  table.Clear();
  EXPECT_EQ(table.ExtendedVersionCount(), 0u);
  EXPECT_EQ(table.ConfiguredCount(), 0u);
}

// A MAC reported from a second address marks every entry with it, each
// told once; the same address and MAC again is the same reader.
TEST(DeviceTable, MacReportedFromSeveralAddressesIsMarked) {
  DeviceTable table;
  // Two separate reports: sharing names rows at the same address, sameMac rows with the same MAC
  // elsewhere.
  std::vector<int> sharing;
  std::vector<int> sameMac;
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.1", 1), &sharing, &sameMac), 0);
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.2", 2), &sharing, &sameMac), 1);
  EXPECT_TRUE(sameMac.empty());
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.9", 1), &sharing, &sameMac), 2);
  EXPECT_EQ(sameMac, std::vector<int>{0});
  EXPECT_TRUE(sharing.empty());
  // Rows 0 and 2 are marked by now, so nothing new is named, yet row 3 itself is marked.
  EXPECT_EQ(table.AppendIfNew(Reader("10.0.0.8", 1), &sharing, &sameMac), 3);
  EXPECT_TRUE(sameMac.empty());
  for (int row : {0, 2, 3}) EXPECT_TRUE(table.At(row)->SharedMac) << row;
  EXPECT_FALSE(table.At(1)->SharedMac);
  EXPECT_EQ(table.RowsWithMac(Reader("10.0.0.1", 1).MacText), (std::vector<int>{0, 2, 3}));
  const std::string macs[] = {Reader("", 1).MacText, Reader("", 2).MacText};
  EXPECT_TRUE(table.ListsEveryMac(macs));
  // One MAC that is not listed, the one ending in 5, is enough for a no.
  const std::string missing[] = {Reader("", 1).MacText, Reader("", 5).MacText};
  EXPECT_FALSE(table.ListsEveryMac(missing));
}

// A reply that comes before its query went out was not asked for (an
// earlier search's, or forged): it fills nothing and counts nobody, so the
// reader's real answer is still taken.
TEST(DeviceTable, RepliesCountOnlyOnceTheirQueryIsOut) {
  DeviceTable table;
  table.AppendIfNew(Reader("10.0.0.1"));
  const auto forged = Datagram(124, 0xF9, {{4, 10}, {7, 66}});
  const auto real = Datagram(124, 0xF9, {{4, 10}, {7, 1}});
  // Starts as true to show that the call clears it: an unasked reply is not a repeated one.
  bool repeated = true;
  EXPECT_EQ(table.ApplyConfiguration("10.0.0.1", forged, &repeated), std::nullopt);
  EXPECT_FALSE(repeated);
  EXPECT_EQ(table.ApplyExtendedVersion("10.0.0.1", Datagram(33, 0xF5, {{16, 'X'}})), std::nullopt);
  EXPECT_EQ(table.ConfiguredCount(), 0u);
  EXPECT_EQ(table.UnaskedReplies(), 2u);

  table.AcceptConfigurations();
  ASSERT_TRUE(table.ApplyConfiguration("10.0.0.1", real));
  EXPECT_EQ(table.At(0)->ConfigIpText, "10.0.0.1");
  // Each kind is accepted on its own, so a version is still refused after configurations were let
  // in.
  EXPECT_EQ(table.ApplyExtendedVersion("10.0.0.1", Datagram(33, 0xF5, {{16, 'X'}})), std::nullopt);
  table.AcceptNoReplies();
  table.AcceptExtendedVersions();
  EXPECT_TRUE(table.ApplyExtendedVersion("10.0.0.1", Datagram(33, 0xF5, {{16, 'V'}})));
  table.Clear();
  table.AppendIfNew(Reader("10.0.0.1"));
  // Configurations have not been accepted again since AcceptNoReplies, so the same reply that was
  // taken above is refused for the newly listed reader.
  EXPECT_EQ(table.ApplyConfiguration("10.0.0.1", real), std::nullopt);
}

}  // namespace
}  // namespace qm
