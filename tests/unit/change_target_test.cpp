// Which reader a change reaches: the refusals that keep it from reaching
// another, and the reader the check after the change judges. And reader
// texts written as CSV cells a spreadsheet takes as text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/reader_csv.h"
#include "engine/reader_service.h"

namespace qm {
namespace {

// Fills the MAC as bytes and as text from one array, so the two cannot disagree; the refusals
// expected below quote this upper-case, hyphenated text.
DeviceEntry Reader(const std::string& address, std::array<std::uint8_t, 6> mac) {
  DeviceEntry e;
  e.SenderIpText = address;
  e.MacBytes = mac;
  // Six two-digit pairs and five hyphens make 17 characters, and the ending zero byte makes 18.
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  e.MacText = text;
  return e;
}

ChangeRequest Request(const DeviceEntry& target, bool unicast, Octets address = {10, 0, 0, 50}) {
  ChangeRequest r;
  r.TargetDevice = target;
  r.SubnetGiven = unicast;
  r.SubnetBits = unicast ? 8 : 0;
  r.AddressBytes = address;
  return r;
}

TEST(ChangeRefusal, OnlyARequestThatCanReachNoOtherReaderGoesOut) {
  // Target and alike differ in the fourth byte but both end in 00 00, while other ends in 00 01.
  // The clone has the target's whole MAC at another address.
  const DeviceEntry target = Reader("10.0.0.2", {0x00, 0x1A, 0x2B, 0x00, 0x00, 0x00});
  const DeviceEntry alike = Reader("10.0.0.3", {0x00, 0x1A, 0x2B, 0x77, 0x00, 0x00});
  const DeviceEntry other = Reader("10.0.0.4", {0x00, 0x1A, 0x2B, 0x00, 0x00, 0x01});
  const DeviceEntry clone = Reader("10.0.0.9", target.MacBytes);
  DeviceEntry sharing = target;
  sharing.SharedAddress = true;
  DeviceEntry routed = target;
  routed.FoundByRange = true;
  struct Case {
    const char* name;
    DeviceEntry target;
    bool unicast;
    std::vector<DeviceEntry> readers;
    const char* refusal;  // a part of the text; nullptr: not refused
  };
  // Which conflicts matter depends on the way the request travels: a like MAC ending or a reader
  // found by range stops only a broadcast, a shared address stops only unicast, and one MAC at two
  // addresses stops both.
  const Case cases[] = {
      {"alone", target, false, {target, other}, nullptr},
      {"broadcast, MAC ends alike", target, false, {target, alike, other},
       "reader 00-1A-2B-77-00-00 (10.0.0.3) ends in the same two bytes"},
      {"unicast, MAC ends alike", target, true, {target, alike}, nullptr},
      {"MAC from two addresses, broadcast", target, false, {clone, target},
       "MAC address 00-1A-2B-00-00-00 answers from 10.0.0.2 and 10.0.0.9"},
      {"MAC from two addresses, unicast", target, true, {target, clone}, "answers from"},
      {"shared address, unicast", sharing, true, {sharing}, "shares its address"},
      {"shared address, broadcast", sharing, false, {sharing}, nullptr},
      {"found by range, broadcast", routed, false, {routed}, "which does not cross a router"},
      {"found by range, unicast", routed, true, {routed}, nullptr},
  };
  for (const Case& c : cases) {
    const auto refusal = ChangeRefusal(Request(c.target, c.unicast), c.readers);
    if (c.refusal == nullptr) {
      // GoogleTest evaluates the streamed message only when the check fails, so *refusal is not
      // read from an empty optional.
      EXPECT_FALSE(refusal) << c.name << ": " << *refusal;
    } else {
      ASSERT_TRUE(refusal) << c.name;
      EXPECT_NE(refusal->find(c.refusal), std::string::npos) << c.name << ": " << *refusal;
    }
  }
}

// A fixed change takes the reader by its MAC at its old or its new address; an automatic one also
// takes it at an address that is neither. In both, a second entry with that MAC leaves no answer,
// even if one of the two stands where the reader is expected.
TEST(FindChangedReader, JudgesOnlyTheNamedReader) {
  const std::array<std::uint8_t, 6> mac{2, 0x51, 0x4D, 0, 0, 1};
  const DeviceEntry before = Reader("10.0.0.2", mac);
  struct Case {
    const char* name;
    std::vector<DeviceEntry> after;
    bool automatic;
    std::optional<int> row;
  };
  const Case cases[] = {
      {"moved to its new address", {Reader("10.0.0.9", {2, 0x51, 0x4D, 0, 0, 2}),
                                    Reader("10.0.0.50", mac)}, false, 1},
      {"stayed at its old address", {Reader("10.0.0.2", mac)}, false, 0},
      // A claimant beside it: which is the reader cannot be told.
      {"at its new address, a claimant at another",
       {Reader("10.0.0.9", mac), Reader("10.0.0.50", mac)}, false, std::nullopt},
      {"at its old address, a claimant at the new one",
       {Reader("10.0.0.2", mac), Reader("10.0.0.50", mac)}, false, std::nullopt},
      {"automatic, a claimant beside it", {Reader("10.0.0.77", mac), Reader("10.0.0.78", mac)},
       true, std::nullopt},
      {"only another host has the MAC", {Reader("10.0.0.9", mac)}, false, std::nullopt},
      {"gone, a claimant and a third", {Reader("10.0.0.9", mac), Reader("10.0.0.8", mac)}, false,
       std::nullopt},
      {"automatic, the only one", {Reader("10.0.0.77", mac)}, true, 0},
      {"not listed", {Reader("10.0.0.2", {2, 0x51, 0x4D, 0, 0, 2})}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    ChangeRequest request = Request(before, false);
    request.Automatic = c.automatic;
    EXPECT_EQ(FindChangedReader(request, c.after), c.row) << c.name;
  }
}

// Split on a comma, a semicolon (as German and many other locales do) or a
// tab, no cell starts a formula.
TEST(CsvField, ACellASpreadsheetWouldEvaluateStaysText) {
  struct Case {
    const char* text;
    const char* field;
  };
  // A leading =, +, -, @, tab or carriage return gets an apostrophe in front. Separately, a comma,
  // semicolon, tab, carriage return or quote puts the field in quotes and doubles the quotes
  // inside. So =a,b needs both, V1.0=4 needs neither, and the text that starts with a semicolon
  // needs only the quotes, which keep its =cmd part from becoming a cell of its own.
  const Case cases[] = {
      {"=cmd|'/C calc'!A0", "'=cmd|'/C calc'!A0"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "\"'\tx\""},
      {"\rx", "\"'\rx\""},
      {"=a,b", "\"'=a,b\""},
      {"V1.0=4", "V1.0=4"},
      {";=cmd|'/Ccalc'!A;", "\";=cmd|'/Ccalc'!A;\""},
      {"a\t=1", "\"a\t=1\""},
      {"say \"=1\"", "\"say \"\"=1\"\"\""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace qm
