// One reader's change as the engine decides it for both front ends: the
// window's option (the fields as they stand) and the command line's (values
// not given kept), each request asserted for its form, its datagram, or its
// refusal or question.
#include "engine/change_decision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/codec.h"

namespace qm {
namespace {

constexpr FieldNames kNames{"--ip",
                            "--gateway",
                            "--subnet-bits",
                            "--clear-gateway",
                            {"--autoip", "--dhcp", "--bootp"},
                            "--ip",
                            "--autoip/--no-autoip, --dhcp/--no-dhcp and --bootp/--no-bootp",
                            "--subnet-bits, and --gateway or --clear-gateway"};

DeviceEntry Reader(const char* mac, std::uint8_t mac4, std::uint8_t mac5, Octets address) {
  DeviceEntry r;
  r.MacText = mac;
  r.MacBytes = {0x00, 0x1A, 0x2B, 0x3C, mac4, mac5};
  r.SenderBytes = address;
  r.SenderIpText = DottedQuad(address);
  r.ConfigIpBytes = address;
  r.ConfigIpText = r.SenderIpText;
  r.ConfigSubnetBits = 24;
  r.ConfigGatewayBytes = {10, 0, 0, 1};
  r.ConfigGatewayText = "10.0.0.1";
  return r;
}

const DeviceEntry kTarget = Reader("00-1A-2B-3C-12-34", 0x12, 0x34, {10, 0, 0, 5});
const DeviceEntry kNeighbour = Reader("00-1A-2B-3C-56-78", 0x56, 0x78, {10, 0, 0, 6});

using Kind = ChangeDecision::Kind;
constexpr auto kWindow = ValuesNotGiven::FollowEmptyFields;
constexpr auto kCli = ValuesNotGiven::KeepReported;

// The two request forms, as hex.
std::string Broadcast(Octets address) {
  return HexText(BuildIpSetupRequest(address, 0x12, 0x34));
}
std::string Unicast(Octets address, std::uint8_t bits, Octets gateway) {
  return HexText(BuildSetConfigurationRequest(address, bits, gateway));
}

TEST(ChangeDecision, EachRequestGetsItsFormDatagramRefusalOrQuestion) {
  DeviceEntry unconfigured = kTarget;
  unconfigured.ConfigSubnetBits = -1;
  DeviceEntry byRange = kTarget;
  byRange.FoundByRange = true;
  DeviceEntry shared = kTarget;
  shared.SharedAddress = true;
  struct Case {
    const char* what;
    ValuesNotGiven notGiven;
    WantedFields wanted;
    Kind kind;
    std::string hex{};          // the datagram (Send, Ask, Unchanged)
    std::string destination{};  // where it goes
    std::string reason{};       // Invalid, Refused: the start of the text
    std::string question{};     // Ask: the first question's start
    DeviceEntry reader = kTarget;
  };
  const Case cases[] = {
      // A new address alone: both front ends broadcast the same datagram.
      {"window: address alone", kWindow, {.ip = "10.0.0.9"}, Kind::Send,
       Broadcast({10, 0, 0, 9}), "255.255.255.255"},
      {"cli: address alone", kCli, {.ip = "10.0.0.9"}, Kind::Send, Broadcast({10, 0, 0, 9}),
       "255.255.255.255"},
      // Subnet bits alone beside the address: the window sends gateway
      // 0.0.0.0, the command line keeps the reader's gateway.
      {"window: address and subnet bits", kWindow, {.ip = "10.0.0.9", .subnetBits = "16"},
       Kind::Send, Unicast({10, 0, 0, 9}, 16, {0, 0, 0, 0}), "10.0.0.5"},
      {"cli: address and subnet bits", kCli, {.ip = "10.0.0.9", .subnetBits = "16"}, Kind::Send,
       Unicast({10, 0, 0, 9}, 16, {10, 0, 0, 1}), "10.0.0.5"},
      {"both given: the same datagram", kCli,
       {.ip = "10.0.0.9", .gateway = "10.0.0.254", .subnetBits = "16"}, Kind::Send,
       Unicast({10, 0, 0, 9}, 16, {10, 0, 0, 254}), "10.0.0.5"},
      {"window: the same values", kWindow,
       {.ip = "10.0.0.9", .gateway = "10.0.0.254", .subnetBits = "16"}, Kind::Send,
       Unicast({10, 0, 0, 9}, 16, {10, 0, 0, 254}), "10.0.0.5"},
      {"window: cleared gateway, class mask", kWindow, {.ip = "10.0.0.9", .clearGateway = true},
       Kind::Send, Unicast({10, 0, 0, 9}, 0, {0, 0, 0, 0}), "10.0.0.5"},
      // A gateway alone: the window's empty address fails its check, the
      // command line keeps the reader's address and subnet bits.
      {"window: gateway alone", kWindow, {.gateway = "10.0.0.254"}, Kind::Invalid, {}, {},
       "An IP Address must be specified if 'DHCP', 'BootP', or 'AutoIP' are not selected"},
      {"cli: gateway alone", kCli, {.gateway = "10.0.0.254"}, Kind::Send,
       Unicast({10, 0, 0, 5}, 24, {10, 0, 0, 254}), "10.0.0.5"},
      {"window: bad subnet bits", kWindow, {.ip = "10.0.0.9", .subnetBits = "5"}, Kind::Invalid,
       {}, {}, "The number of Subnet Bits is not valid"},
      // What the reader holds already: the command line sends nothing.
      {"cli: what it holds", kCli, {.ip = "10.0.0.5"}, Kind::Unchanged, Broadcast({10, 0, 0, 5}),
       "255.255.255.255"},
      {"window: what it holds", kWindow, {.ip = "10.0.0.5"}, Kind::Send, Broadcast({10, 0, 0, 5}),
       "255.255.255.255"},
      // Another reader's address: asked, by both.
      {"window: address in use", kWindow, {.ip = "10.0.0.6"}, Kind::Ask, Broadcast({10, 0, 0, 6}),
       "255.255.255.255", {}, "reader 00-1A-2B-3C-56-78 (10.0.0.6) already uses address 10.0.0.6"},
      {"cli: address in use", kCli, {.ip = "10.0.0.6"}, Kind::Ask, Broadcast({10, 0, 0, 6}),
       "255.255.255.255", {}, "reader 00-1A-2B-3C-56-78 (10.0.0.6) already uses address 10.0.0.6"},
      // DHCP without AutoIP: the command line asks, the window sends (it
      // shows that warning beside its fields).
      {"cli: DHCP alone", kCli, {.dhcp = true}, Kind::Ask,
       Broadcast(EncodeModeAddress({false, true, false})), "255.255.255.255", {},
       "DHCP on without AutoIP: If DHCP fails or is not enabled"},
      {"window: DHCP alone", kWindow, {.dhcp = true}, Kind::Send,
       Broadcast(EncodeModeAddress({false, true, false})), "255.255.255.255"},
      // Refused whatever the user says.
      {"found by range, address alone", kWindow, {.ip = "10.0.0.9"}, Kind::Refused, {}, {},
       "Reader 00-1A-2B-3C-12-34 (10.0.0.5) was found only by asking its address", {}, byRange},
      {"cli: found by range", kCli, {.ip = "10.0.0.9"}, Kind::Refused, {}, {},
       "Reader 00-1A-2B-3C-12-34 (10.0.0.5) was found only by asking its address", {}, byRange},
      {"found by range, with subnet bits", kWindow, {.ip = "10.0.0.9", .subnetBits = "24"},
       Kind::Send, Unicast({10, 0, 0, 9}, 24, {0, 0, 0, 0}), "10.0.0.5", {}, {}, byRange},
      {"shared address, unicast", kWindow, {.ip = "10.0.0.9", .subnetBits = "24"}, Kind::Refused,
       {}, {}, "Reader 00-1A-2B-3C-12-34 (10.0.0.5) shares its address with another reader", {},
       shared},
      {"cli: shared address, unicast", kCli, {.ip = "10.0.0.9", .subnetBits = "24"},
       Kind::Refused, {}, {},
       "Reader 00-1A-2B-3C-12-34 (10.0.0.5) shares its address with another reader", {}, shared},
      // Nothing to keep.
      {"cli: no configuration to keep", kCli, {.gateway = "10.0.0.254"}, Kind::Refused, {}, {},
       "reader 00-1A-2B-3C-12-34 (10.0.0.5) sent no configuration, so its address and the "
       "automatic modes not given cannot be kept: give --ip, or all three of --autoip/--no-autoip, "
       "--dhcp/--no-dhcp and --bootp/--no-bootp",
       {}, unconfigured},
      {"cli: subnet bits not kept", kCli, {.ip = "10.0.0.9", .gateway = "10.0.0.254"},
       Kind::Refused, {}, {},
       "reader 00-1A-2B-3C-12-34 (10.0.0.5) sent no configuration, so the subnet bits and "
       "gateway not given cannot be kept: give --subnet-bits, and --gateway or --clear-gateway",
       {}, unconfigured},
      {"window: nothing kept, nothing asked", kWindow, {.ip = "10.0.0.9", .gateway = "10.0.0.254"},
       Kind::Send, Unicast({10, 0, 0, 9}, 0, {10, 0, 0, 254}), "10.0.0.5", {}, {}, unconfigured},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<DeviceEntry> readers = {c.reader, kNeighbour};
    ChangeOrder order;
    order.adapterAddress = "10.0.0.200";
    order.reader = c.reader;
    order.wanted = c.wanted;
    order.notGiven = c.notGiven;
    order.reached = readers;
    order.onAdapter = readers;
    order.names = kNames;
    const ChangeDecision decision = DecideChange(order);
    EXPECT_EQ(decision.kind, c.kind);
    if (c.kind == Kind::Invalid || c.kind == Kind::Refused) {
      EXPECT_EQ(decision.reason.substr(0, c.reason.size()), c.reason) << decision.reason;
      continue;
    }
    EXPECT_EQ(HexText(decision.datagram.bytes), c.hex);
    EXPECT_EQ(decision.datagram.destination, c.destination);
    EXPECT_EQ(decision.datagram.form,
              c.destination == kBroadcastAddress ? ChangeForm::Broadcast : ChangeForm::Unicast);
    // The datagram is the one the service sends for the request.
    EXPECT_EQ(DatagramFor(decision.request).bytes, decision.datagram.bytes);
    EXPECT_EQ(decision.request.LocalAddressText, "10.0.0.200");
    if (c.kind == Kind::Ask) {
      ASSERT_FALSE(decision.questions.empty());
      EXPECT_EQ(decision.questions.front().substr(0, c.question.size()), c.question)
          << decision.questions.front();
    } else {
      EXPECT_TRUE(decision.questions.empty()) << decision.questions.front();
    }
  }
}

// The window's box for a question is the one ChangeQuestionFor words.
TEST(ChangeDecision, TheWindowsBoxIsTheAddressChecksQuestion) {
  const std::vector<DeviceEntry> readers = {kTarget, kNeighbour};
  ChangeOrder order;
  order.adapterAddress = "10.0.0.200";
  order.reader = kTarget;
  order.wanted = {.ip = "10.0.0.6"};
  order.reached = readers;
  order.onAdapter = readers;
  const ChangeDecision decision = DecideChange(order);
  ASSERT_EQ(decision.kind, Kind::Ask);
  ASSERT_TRUE(decision.box);
  EXPECT_EQ(decision.box->caption, "Address In Use");
  EXPECT_EQ(decision.box->text,
            "Reader 00-1A-2B-3C-56-78 (10.0.0.6) already uses address 10.0.0.6. Two readers with "
            "one address cannot be told apart.\n\nSet reader 00-1A-2B-3C-12-34 (10.0.0.5) to "
            "10.0.0.6 anyway?");
  const auto asked = ChangeQuestionFor(decision.request, readers);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->text, decision.box->text);
  EXPECT_EQ(asked->cancelledLine, decision.box->cancelledLine);
}

// What the reader reports against what was sent: the broadcast form sets
// the address alone.
TEST(ChangeDecision, DifferencesFollowTheForm) {
  NewNetworkParameters sent;
  sent.AddressBytes = {10, 0, 0, 9};
  sent.TargetDevice = kTarget;
  DeviceEntry now = Reader("00-1A-2B-3C-12-34", 0x12, 0x34, {10, 0, 0, 9});
  now.ConfigSubnetBits = 16;
  EXPECT_EQ(Differences(sent, now), std::vector<std::string>{});
  EXPECT_TRUE(CheckChange(sent, now).changed);
  sent.SubnetGiven = true;
  sent.SubnetBits = 24;
  sent.GatewayBytes = {10, 0, 0, 1};
  EXPECT_EQ(Differences(sent, now), std::vector<std::string>{"subnet_bits"});
  EXPECT_FALSE(CheckChange(sent, now).changed);
  now.ConfigIpBytes = {10, 0, 0, 8};
  now.ConfigGatewayBytes = {10, 0, 0, 2};
  EXPECT_EQ(Differences(sent, now), (std::vector<std::string>{"ip", "subnet_bits", "gateway"}));
}

}  // namespace
}  // namespace qm
