/*
 * Checks the questions raised before a reader is given a new address. A request is built from
 * text, passed to QuestionReaddressing with the target reader, the other readers and the addresses
 * planned on other lines, and the answers are compared in order. The first test varies the request
 * alone, the second its clashes with readers and planned lines, and the third the wording. The
 * last checks how ReaddressRequestOf turns validated parameters into such a request.
 */
#include "engine/address_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parsers.h"

namespace qm {
namespace {

// Turns dotted text into octets for the tables. ParseDottedQuad returns 0 on success; a typing
// error in a table fails the test with the text shown, but the function still returns, since the
// ASSERT macros cannot be used in a function that returns a value.
Octets Quad(const std::string& text) {
  Octets o{};
  EXPECT_EQ(ParseDottedQuad(text, &o[0], &o[1], &o[2], &o[3]), 0) << text;
  return o;
}

// Sets just the MAC text and the address the reader answers from. The configured address and
// subnet bits keep their defaults, so a test that needs them sets them itself.
DeviceEntry Reader(const std::string& mac, const std::string& address) {
  DeviceEntry entry;
  entry.MacText = mac;
  entry.SenderIpText = address;
  return entry;
}

using P = AddressProblem;

TEST(AddressChecks, QuestionsEachKindAndLeavesUsableRequestsAlone) {
  struct Case {
    const char* address;
    bool automatic;
    int subnetBits;       // -1: not in the request
    const char* gateway;  // nullptr: not in the request
    std::vector<P> expected;
  };
  const Case cases[] = {
      // Usable: a plain address, loopback (the simulator's), the edges of
      // the ranges no host can have.
      {"10.0.0.9", false, -1, nullptr, {}},
      {"127.0.0.5", false, -1, nullptr, {}},
      {"127.255.255.254", false, 8, nullptr, {}},
      {"1.0.0.0", false, -1, nullptr, {}},
      {"223.255.255.254", false, -1, nullptr, {}},
      // No host can have these.
      {"255.255.255.255", false, -1, nullptr, {P::NoHostAddress}},
      {"224.0.0.0", false, -1, nullptr, {P::NoHostAddress}},
      {"224.0.0.1", false, -1, nullptr, {P::NoHostAddress}},
      {"239.255.255.255", false, -1, nullptr, {P::NoHostAddress}},
      {"240.0.0.0", false, -1, nullptr, {P::NoHostAddress}},
      {"240.0.0.1", false, 24, "240.0.0.2", {P::NoHostAddress}},
      {"255.255.255.254", false, -1, nullptr, {P::NoHostAddress}},
      {"0.0.0.0", false, -1, nullptr, {P::NoHostAddress}},
      {"0.0.5.0", false, -1, nullptr, {P::NoHostAddress}},
      {"0.255.255.255", false, -1, nullptr, {P::NoHostAddress}},
      // The automatic modes are 0.0.M.0 too, chosen with the ticks: allowed,
      // whatever else the request holds.
      {"0.0.0.0", true, -1, nullptr, {}},
      {"0.0.5.0", true, -1, nullptr, {}},
      {"0.0.6.0", true, 24, "10.0.0.1", {}},
      // The network and broadcast address of the address's own subnet,
      // with subnet bits 8-31 only.
      {"10.0.0.0", false, 24, nullptr, {P::NetworkAddress}},
      {"10.0.0.1", false, 24, nullptr, {}},
      {"127.0.0.255", false, 24, nullptr, {P::SubnetBroadcast}},
      {"127.0.0.254", false, 24, nullptr, {}},
      {"10.0.0.0", false, 8, nullptr, {P::NetworkAddress}},
      {"10.255.255.255", false, 8, nullptr, {P::SubnetBroadcast}},
      {"192.168.1.128", false, 25, nullptr, {P::NetworkAddress}},
      {"192.168.1.127", false, 25, nullptr, {P::SubnetBroadcast}},
      {"192.168.1.126", false, 25, nullptr, {}},
      {"10.0.0.2", false, 31, nullptr, {P::NetworkAddress}},
      {"10.0.0.3", false, 31, nullptr, {P::SubnetBroadcast}},
      {"10.0.0.0", false, 0, nullptr, {}},
      {"10.0.0.0", false, 32, nullptr, {}},
      {"10.0.0.255", false, -1, nullptr, {}},
      // The gateway: inside the subnet, none (0.0.0.0), outside, the address.
      {"10.0.0.9", false, 24, "10.0.0.1", {}},
      {"10.0.0.9", false, 24, "10.0.0.254", {}},
      {"10.0.0.9", false, 24, "0.0.0.0", {}},
      {"10.0.0.9", false, 24, "10.0.1.1", {P::GatewayOutside}},
      {"10.0.0.9", false, 24, "10.0.0.9", {P::GatewayIsAddress}},
      {"10.0.0.9", false, 32, "10.0.0.1", {P::GatewayOutside}},
      // 0 subnet bits: the address class's mask (A /8, B /16, C /24).
      {"10.0.0.9", false, 0, "10.200.0.1", {}},
      {"172.16.0.9", false, 0, "172.17.0.1", {P::GatewayOutside}},
      {"192.168.1.5", false, 0, "192.168.1.1", {}},
      {"192.168.1.5", false, 0, "192.168.2.1", {P::GatewayOutside}},
      {"127.0.3.3", false, 0, "127.0.0.1", {}},
      // Several at once, in order.
      {"10.0.0.255", false, 24, "10.0.0.255",
       {P::SubnetBroadcast, P::GatewayIsAddress}},
      {"255.255.255.255", false, 24, "10.0.0.1", {P::NoHostAddress, P::GatewayOutside}},
  };
  const DeviceEntry target = Reader("00-1A-2B-00-00-01", "192.0.2.10");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " bits " + std::to_string(c.subnetBits) + " gateway " +
                 (c.gateway ? c.gateway : "-"));
    ReaddressRequest request;
    request.address = Quad(c.address);
    request.automatic = c.automatic;
    if (c.subnetBits >= 0) request.subnetBits = static_cast<std::uint8_t>(c.subnetBits);
    if (c.gateway) request.gateway = Quad(c.gateway);
    std::vector<P> found;
    // The list of readers is empty and no planned addresses are passed, so the problems found come
    // from the request itself.
    for (const AddressQuestion& q : QuestionReaddressing(request, target, {})) {
      found.push_back(q.problem);
    }
    EXPECT_EQ(found, c.expected);
  }
}

TEST(AddressChecks, AnAddressAnotherReaderOrRowUses) {
  DeviceEntry configured = Reader("00-1A-2B-00-00-03", "192.0.2.12");
  configured.ConfigIpBytes = Quad("10.0.0.7");
  configured.ConfigSubnetBits = 24;
  DeviceEntry automatic = Reader("00-1A-2B-00-00-04", "192.0.2.13");
  automatic.ConfigIpBytes = Quad("0.0.0.0");
  automatic.ConfigSubnetBits = 0;
  const DeviceEntry target = Reader("00-1A-2B-00-00-01", "192.0.2.10");
  const std::vector<DeviceEntry> readers = {target, Reader("00-1A-2B-00-00-02", "192.0.2.11"),
                                            configured, automatic};
  const std::vector<PlannedAddress> planned = {{3, Quad("10.0.0.20")}, {5, Quad("10.0.0.21")}};
  struct Case {
    const char* address;
    bool automatic;
    std::vector<P> expected;
    std::string other;  // the reader named, or "line N"
  };
  const Case cases[] = {
      {"192.0.2.11", false, {P::InUseByReader}, "00-1A-2B-00-00-02"},  // answers from it
      {"10.0.0.7", false, {P::InUseByReader}, "00-1A-2B-00-00-03"},    // configured with it
      {"192.0.2.10", false, {}, ""},                                   // the target's own
      {"10.0.0.21", false, {P::InUseByRow}, "line 5"},
      {"10.0.0.22", false, {}, ""},
      {"0.0.0.0", true, {}, ""},  // the automatic reader's modes are no address
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    ReaddressRequest request;
    request.address = Quad(c.address);
    request.automatic = c.automatic;
    const auto questions = QuestionReaddressing(request, target, readers, planned);
    std::vector<P> found;
    for (const AddressQuestion& q : questions) found.push_back(q.problem);
    EXPECT_EQ(found, c.expected);
    // The code below reads questions[0], which does not exist when nothing was found.
    if (found.empty()) continue;
    if (c.expected[0] == P::InUseByReader) {
      // A clash with a reader carries that reader, one with a planned line carries the line number
      // instead. The pointer-like value is tested before it is read, and a failure here ends the
      // whole test, later cases included.
      ASSERT_TRUE(questions[0].other);
      EXPECT_EQ(questions[0].other->MacText, c.other);
    } else {
      EXPECT_EQ("line " + std::to_string(questions[0].otherLine), c.other);
    }
  }
}

TEST(AddressChecks, EachQuestionSaysWhyInPlainWords) {
  const DeviceEntry target = Reader("00-1A-2B-00-00-01", "192.0.2.10");
  const std::vector<DeviceEntry> readers = {Reader("00-1A-2B-00-00-02", "10.0.0.9")};
  const std::vector<PlannedAddress> planned = {{4, Quad("10.0.0.9")}};
  auto texts = [&](const char* address, int bits, const char* gateway, bool kept = false) {
    ReaddressRequest request;
    request.address = Quad(address);
    if (bits >= 0) request.subnetBits = static_cast<std::uint8_t>(bits);
    if (gateway) request.gateway = Quad(gateway);
    request.gatewayKept = kept;
    std::vector<std::string> found;
    for (const auto& q : QuestionReaddressing(request, target, readers, planned)) {
      found.push_back(q.text);
    }
    return found;
  };
  using Texts = std::vector<std::string>;
  EXPECT_EQ(texts("255.255.255.255", -1, nullptr),
            Texts{"255.255.255.255 is the broadcast address of every network, which no host can "
                  "have"});
  EXPECT_EQ(texts("224.0.0.1", -1, nullptr),
            Texts{"224.0.0.1 is a multicast address (224.0.0.0 to 239.255.255.255), which no host "
                  "can have"});
  EXPECT_EQ(texts("240.0.0.1", -1, nullptr),
            Texts{"240.0.0.1 is a reserved address (240.0.0.0 to 255.255.255.254), which no host "
                  "can have"});
  EXPECT_EQ(texts("0.0.5.0", -1, nullptr),
            Texts{"0.0.5.0 is in 0.0.0.0/8, which no host can have; the reader reads 0.0.M.0 as "
                  "automatic modes, which AutoIP, DHCP and BootP choose"});
  EXPECT_EQ(texts("10.0.0.0", 24, nullptr),
            Texts{"10.0.0.0 is the network address of its subnet 10.0.0.0/24, which no host can "
                  "have"});
  EXPECT_EQ(texts("127.0.0.255", 24, nullptr),
            Texts{"127.0.0.255 is the broadcast address of its subnet 127.0.0.0/24, which no host "
                  "can have"});
  EXPECT_EQ(texts("10.0.0.5", 24, "10.0.1.1"),
            Texts{"the gateway 10.0.1.1 is outside the subnet 10.0.0.0/24 of address 10.0.0.5, so "
                  "the reader could not reach it"});
  // gatewayKept changes the wording, not the finding: the user did not type this gateway, so the
  // text says where it comes from.
  EXPECT_EQ(texts("10.0.0.5", 24, "127.0.0.1", true),
            Texts{"the gateway 127.0.0.1, which the reader keeps, is outside the subnet "
                  "10.0.0.0/24 of address 10.0.0.5, so the reader could not reach it"});
  // No bits were given to print, so the text shows the mask that was used: 192 is a class C first
  // octet, hence /24.
  EXPECT_EQ(texts("192.168.1.5", 0, "192.168.2.1"),
            Texts{"the gateway 192.168.2.1 is outside the subnet 192.168.1.0/24 (the address "
                  "class's, for 0 subnet bits) of address 192.168.1.5, so the reader could not "
                  "reach it"});
  EXPECT_EQ(texts("10.0.0.5", 24, "10.0.0.5"),
            Texts{"the gateway 10.0.0.5 is the new address itself"});
  // Both sources hold this address, and the reader is named before the line. The outer brackets
  // keep the macro from taking the comma between the two texts as the start of another argument.
  EXPECT_EQ(texts("10.0.0.9", -1, nullptr),
            (Texts{"reader 00-1A-2B-00-00-02 (10.0.0.9) already uses address 10.0.0.9; two "
                   "readers with one address cannot be told apart",
                   "line 4 gives address 10.0.0.9 too; two readers with one address cannot be "
                   "told apart"}));
}

TEST(AddressChecks, TheRequestOfValidatedParameters) {
  NewNetworkParameters params;
  params.AddressBytes = Quad("10.0.0.9");
  // SubnetGiven is false by default, and then neither the subnet bits nor the gateway enters the
  // request, so no subnet or gateway check can apply.
  ReaddressRequest broadcast = ReaddressRequestOf(params);
  EXPECT_FALSE(broadcast.subnetBits);
  EXPECT_FALSE(broadcast.gateway);
  EXPECT_FALSE(broadcast.automatic);
  params.SubnetGiven = true;
  params.SubnetBits = 24;
  const ReaddressRequest unicast = ReaddressRequestOf(params);
  EXPECT_EQ(unicast.subnetBits, std::optional<std::uint8_t>(24));
  EXPECT_EQ(unicast.gateway, std::optional<Octets>(Octets{0, 0, 0, 0}));
  params.Automatic = true;
  // Set on top of the subnet values, which shows that the flag is carried over for this form as
  // well.
  EXPECT_TRUE(ReaddressRequestOf(params).automatic);
}

}  // namespace
}  // namespace qm
