/*
 * Checks CheckSetInputs, which turns the window's inputs into a NewNetworkParameters record or
 * returns the number of the first check that failed, 0 meaning none. Each test starts from one
 * valid set of inputs and changes only what it is about, so a result can be traced to that change.
 * The tables cover the order of the checks, the address each choice of modes gives, which optional
 * fields count as given, and the spellings of numbers and addresses that are accepted.
 */
#include "gui/data/set_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/trace.h"

namespace qm {
namespace {

// A complete, valid set of inputs: static address, nothing else given.
SetInputs Valid() {
  SetInputs in;
  in.adapterAddress = "192.168.1.10";
  in.selectedRow = 0;
  DeviceEntry device;
  device.SenderIpText = "192.168.1.20";
  device.MacBytes = {0, 0x1a, 0x2b, 0x3c, 0x12, 0x34};
  in.device = device;
  in.adapterAddressAgain = "192.168.1.10";
  in.ip = "192.168.1.50";
  return in;
}

// Applies change to a fresh valid set and returns the failure number. When record is given it is
// filled after a failure too, so callers look at its fields only when the result is 0.
int Validate(const std::function<void(SetInputs&)>& change,
             NewNetworkParameters* record = nullptr) {
  SetInputs in = Valid();
  change(in);
  NewNetworkParameters out;
  const int result = CheckSetInputs(in, out);
  if (record) *record = out;
  return result;
}

// The box of every failure the window can reach (1 to 9) is checked from
// the window itself (window_set_test); the second adapter lookup cannot fail
// there, so its box is checked here, with what no failure gets.
TEST(Validation, FailureMessagesAndCaptions) {
  EXPECT_STREQ(SetFailureMessage(10).text, "Select network not found");
  EXPECT_STREQ(SetFailureMessage(10).caption, "Error");
  // 0 is success and 11 lies past the last failure; both give empty texts rather than a null
  // pointer, which EXPECT_STREQ would tell apart from "".
  EXPECT_STREQ(SetFailureMessage(0).text, "");
  EXPECT_STREQ(SetFailureMessage(11).caption, "");
}

// Which failure each set of inputs reports; the order of the checks decides.
TEST(Validation, FailureNumbers) {
  using In = SetInputs;
  struct Case {
    const char* what;
    std::function<void(In&)> change;
    int failure;
  };
  // Leaves adapterAddress and selectedRow valid, so the missing device is the first thing found: 3
  // is reported although the inputs for 4 to 10 are wrong as well. A case that also resets the row
  // gets 2.
  auto allWrong = [](In& in) {
    in.device.reset();
    in.adapterAddressAgain.reset();
    in.autoIp = true;
    in.ip = "x";
    in.clearGateway = true;
    in.gateway = "y";
    in.subnetBits = "z";
  };
  // Cases with two faults fix the order of the checks: the lower number must win. The cases with a
  // single blank show that a field counts as filled in as soon as it is not empty, so a mode with
  // the address " " is failure 4, not a mode alone.
  const Case cases[] = {
      {"valid", [](In&) {}, 0},
      {"no adapter", [](In& in) { in.adapterAddress.reset(); }, 1},
      {"no adapter, no row",
       [](In& in) {
         in.adapterAddress.reset();
         in.selectedRow.reset();
       },
       1},
      {"no row", [](In& in) { in.selectedRow.reset(); }, 2},
      {"negative row", [](In& in) { in.selectedRow = -1; }, 2},
      {"no row, everything wrong",
       [&](In& in) {
         allWrong(in);
         in.selectedRow.reset();
       },
       2},
      {"no entry at the row", [](In& in) { in.device.reset(); }, 3},
      {"no entry, everything wrong", allWrong, 3},
      {"mode and address",
       [](In& in) {
         in.dhcp = true;
         in.ip = "10.0.0.1";
       },
       4},
      {"mode and blank address",
       [](In& in) {
         in.bootP = true;
         in.ip = " ";
       },
       4},
      {"no mode, empty address", [](In& in) { in.ip = ""; }, 5},
      {"blank address", [](In& in) { in.ip = "   "; }, 6},
      {"short address", [](In& in) { in.ip = "192.168.1"; }, 6},
      {"long address", [](In& in) { in.ip = "192.168.1.1.1"; }, 6},
      {"octet above 255", [](In& in) { in.ip = "192.168.1.256"; }, 6},
      {"trailing blank", [](In& in) { in.ip = "10.0.0.1 "; }, 6},
      {"non-ASCII address", [](In& in) { in.ip = "192.168.1.\u0661"; }, 6},
      {"clear gateway and gateway",
       [](In& in) {
         in.clearGateway = true;
         in.gateway = "10.0.0.1";
       },
       7},
      {"clear gateway and blank gateway",
       [](In& in) {
         in.clearGateway = true;
         in.gateway = " ";
       },
       7},
      {"bad gateway", [](In& in) { in.gateway = "10.0.0"; }, 8},
      {"blank gateway", [](In& in) { in.gateway = " "; }, 8},
      {"bad gateway and bad subnet bits",
       [](In& in) {
         in.gateway = "10.0.0.x";
         in.subnetBits = "7";
       },
       8},
      {"blank subnet bits", [](In& in) { in.subnetBits = " "; }, 9},
      {"adapter gone on the second lookup", [](In& in) { in.adapterAddressAgain.reset(); }, 10},
      {"bad subnet bits before the second lookup",
       [](In& in) {
         in.subnetBits = "33";
         in.adapterAddressAgain.reset();
       },
       9},
  };
  for (const Case& c : cases) EXPECT_EQ(Validate(c.change), c.failure) << c.what;
}

TEST(Validation, ModeBoxesGiveAddressAndSummary) {
  struct Case {
    bool autoIp, dhcp, bootP;
    Octets address;
    const char* summary;
  };
  const Case cases[] = {
      {true, true, true, {0, 0, 0, 0}, "AutoIP/DHCP/BootP"},
      {true, true, false, {0, 0, 4, 0}, "AutoIP/DHCP"},
      {true, false, true, {0, 0, 2, 0}, "AutoIP/BootP"},
      {false, true, true, {0, 0, 1, 0}, "DHCP/BootP"},
      {true, false, false, {0, 0, 6, 0}, "AutoIP"},
      {false, true, false, {0, 0, 5, 0}, "DHCP"},
      {false, false, true, {0, 0, 3, 0}, "BootP"},
  };
  for (const Case& c : cases) {
    NewNetworkParameters out;
    ASSERT_EQ(Validate(
                  [&](SetInputs& in) {
                    // The valid set has a typed address, and a mode together with an address is
                    // failure 4, so the address has to go first.
                    in.ip.clear();
                    in.autoIp = c.autoIp;
                    in.dhcp = c.dhcp;
                    in.bootP = c.bootP;
                  },
                  &out),
              0)
        << c.summary;
    EXPECT_EQ(out.AddressBytes, c.address) << c.summary;
    EXPECT_EQ(out.Summary, c.summary);
  }
}

// Which fields were given decides the request form (unicast when either flag is set).
TEST(Validation, GatewayAndSubnetFlags) {
  struct Case {
    const char* gateway;
    bool clearGateway;
    const char* subnetBits;
    Octets gatewayBytes;
    bool gatewayGiven;
    std::uint8_t bits;
    bool subnetGiven;
  };
  const Case cases[] = {
      {"", false, "", {0, 0, 0, 0}, false, 0, false},  // broadcast IpSetupRequest
      {"", false, "24", {0, 0, 0, 0}, false, 24, true},
      {"", true, "", {0, 0, 0, 0}, true, 0, false},
      {"", false, "0", {0, 0, 0, 0}, false, 0, true},
      {"10.1.0.1", false, "", {10, 1, 0, 1}, true, 0, false},
      {"10.1.0.1", false, "16", {10, 1, 0, 1}, true, 16, true},
  };
  for (const Case& c : cases) {
    NewNetworkParameters out;
    ASSERT_EQ(Validate(
                  [&](SetInputs& in) {
                    in.gateway = c.gateway;
                    in.clearGateway = c.clearGateway;
                    in.subnetBits = c.subnetBits;
                  },
                  &out),
              0);
    EXPECT_EQ(out.GatewayBytes, c.gatewayBytes);
    EXPECT_EQ(out.GatewayGiven, c.gatewayGiven);
    EXPECT_EQ(out.SubnetBits, c.bits);
    EXPECT_EQ(out.SubnetGiven, c.subnetGiven);
  }
}

TEST(Validation, SubnetBitTexts) {
  struct Case {
    const char* text;
    int failure;
    std::uint8_t bits;
  };
  // The accepted values are 0 and 8 to 32, so 1, 7 and 33 fail. A leading blank, a sign or leading
  // zeros are allowed, a trailing blank is not. "024" is read as decimal 24, not as octal 20. An
  // empty text is no failure, since the field is optional.
  const Case cases[] = {
      {"7", 9, 0},   {"33", 9, 0},   {"256", 9, 0},  {"-1", 9, 0},   {"x", 9, 0},
      {"24 ", 9, 0}, {"1", 9, 0},    {"", 0, 0},     {"0", 0, 0},    {"8", 0, 8},
      {"32", 0, 32}, {"+24", 0, 24}, {"024", 0, 24}, {" 24", 0, 24}, {"-0", 0, 0},
  };
  for (const Case& c : cases) {
    NewNetworkParameters out;
    EXPECT_EQ(Validate([&](SetInputs& in) { in.subnetBits = c.text; }, &out), c.failure)
        << '"' << c.text << '"';
    // The bits are compared only after success; the 0 in the failing rows is a filler.
    if (c.failure == 0) {
      EXPECT_EQ(out.SubnetBits, c.bits) << c.text;
    }
  }
}

TEST(Validation, AcceptedAddressTextsKeepTheirSpellingInTheSummary) {
  struct Case {
    const char* text;
    Octets address;
  };
  // Empty parts between, before or after the dots are skipped, so "192..168.1.1" still has its
  // four numbers. Leading zeros do not mean octal: 010 is 10, not 8. The summary keeps the text as
  // typed, while the bytes hold the parsed address.
  const Case cases[] = {
      {"192..168.1.1", {192, 168, 1, 1}},
      {".192.168.1.1", {192, 168, 1, 1}},
      {"192.168.1.1.", {192, 168, 1, 1}},
      {"0.0.5.0", {0, 0, 5, 0}},  // typed, not ticked: passed on unchanged
      {"010.000.000.001", {10, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    NewNetworkParameters out;
    ASSERT_EQ(Validate([&](SetInputs& in) { in.ip = c.text; }, &out), 0) << c.text;
    EXPECT_EQ(out.AddressBytes, c.address) << c.text;
    EXPECT_EQ(out.Summary, c.text);
  }
}

TEST(Validation, RecordCarriesTheDeviceAndTheSecondAdapterLookup) {
  NewNetworkParameters out;
  ASSERT_EQ(Validate(
                [](SetInputs& in) {
                  // The two lookups get different addresses, so the record shows which one it was
                  // filled from.
                  in.adapterAddress = "10.0.0.1";
                  in.adapterAddressAgain = "192.168.100.200/extra-long-text";
                },
                &out),
            0);
  // The address takes 15 bytes, which leaves room for "/ext".
  EXPECT_EQ(out.LocalAddressText, "192.168.100.200/ext");  // cut at 19 bytes
  EXPECT_EQ(out.TargetDevice.SenderIpText, "192.168.1.20");
  EXPECT_EQ(out.TargetDevice.MacBytes[4], 0x12);
  EXPECT_EQ(out.TargetDevice.MacBytes[5], 0x34);
  EXPECT_EQ(out.AddressBytes, (Octets{192, 168, 1, 50}));
  EXPECT_EQ(out.Summary, "192.168.1.50");

  // A cut never splits a UTF-8 sequence.
  ASSERT_EQ(
      Validate(
          [](SetInputs& in) { in.adapterAddressAgain = std::string(18, 'a') + "\u00e9"; },
          &out),
      0);
  // The letter é takes two bytes, so the text has 20. A cut at 19 would keep only the first byte
  // of é, so the whole letter is dropped and 18 bytes remain.
  EXPECT_EQ(out.LocalAddressText, std::string(18, 'a'));
}

}  // namespace
}  // namespace qm
