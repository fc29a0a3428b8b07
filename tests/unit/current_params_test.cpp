#include "params/current_params.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "logging/activity.h"
#include "platform/memory_port.h"
#include "protocol/device_table.h"
#include "shell/app_context.h"
#include "shell/resource_ids.h"

namespace qm {
namespace {

constexpr int kEight[] = {IDC_SET_CONFIG, IDC_NEW_IP,    IDC_NEW_GATEWAY, IDC_NEW_SUBNET_BITS,
                          IDC_NEW_AUTOIP, IDC_NEW_BOOTP, IDC_NEW_DHCP,    IDC_CLEAR_GATEWAY};

std::optional<std::vector<AdapterInfo>> NoAdapters() { return std::vector<AdapterInfo>{}; }

// A reader as discovery lists it: answered from sender, MAC 00-20-4A-11-22-33.
DeviceEntry Reader(const std::string& sender) {
  std::array<std::uint8_t, kFirmwareResponseLength> reply{};
  reply[3] = FirmwareResponse;
  const std::uint8_t mac[] = {0x00, 0x20, 0x4A, 0x11, 0x22, 0x33};
  for (int i = 0; i < 6; ++i) reply[24 + i] = mac[i];
  return DecodeFirmwareResponse(reply, sender);
}

// Its configuration reply: configured address, subnet bits and gateway.
void Configure(DeviceEntry& entry, const Octets& ip, std::uint8_t bits, const Octets& gateway) {
  std::array<std::uint8_t, 124> reply{};
  reply[3] = ConfigurationResponse;
  for (int i = 0; i < 4; ++i) {
    reply[4 + i] = ip[i];
    reply[16 + i] = gateway[i];
  }
  reply[10] = bits;
  DecodeConfigurationResponse(entry, reply);
}

class CurrentParams : public ::testing::Test {
 protected:
  CurrentParams() : ctx(port, NoAdapters) {
    for (int id : kEight) port.Enable(id, false);  // as the window starts
    SetTraceSinkForTesting(
        [this](std::string_view line) { traces.emplace_back(line.substr(line.find(": ") + 2)); });
  }
  ~CurrentParams() override { SetTraceSinkForTesting({}); }

  void Click(std::set<int> rows) {
    port.SelectRows(IDC_DEVICE_LIST, std::move(rows));
    OnClickDeviceList(ctx);
  }
  void ExpectEight(bool enabled) {
    for (int id : kEight) EXPECT_EQ(port.IsEnabled(id), enabled) << id;
  }
  std::array<bool, 3> Boxes() {
    return {port.GetCheck(IDC_CUR_AUTOIP), port.GetCheck(IDC_CUR_DHCP),
            port.GetCheck(IDC_CUR_BOOTP)};
  }

  MemoryPort port;
  AppContext ctx;
  std::vector<std::string> traces;
};

TEST_F(CurrentParams, ShownAddressAndBoxesByConfigurationCase) {
  struct Case {
    const char* what;
    std::optional<Octets> configIp;  // nullopt: no configuration reply yet
    std::string ip;
    std::array<bool, 3> boxes;  // AutoIP, DHCP, BootP
  };
  const Case cases[] = {
      {"not configured yet", std::nullopt, "10.0.0.9", {false, false, false}},
      {"0.0.0.0", Octets{0, 0, 0, 0}, "10.0.0.9", {true, true, true}},
      {"0.0.5.0", Octets{0, 0, 5, 0}, "10.0.0.9", {false, true, false}},
      {"0.0.7.0", Octets{0, 0, 7, 0}, "10.0.0.9", {false, false, false}},
      {"0.0.8.0", Octets{0, 0, 8, 0}, "0.0.8.0", {false, false, false}},
      {"0.1.0.0", Octets{0, 1, 0, 0}, "0.1.0.0", {false, false, false}},
      {"0.0.0.1", Octets{0, 0, 0, 1}, "0.0.0.1", {false, false, false}},
      {"fixed", Octets{192, 168, 1, 50}, "192.168.1.50", {false, false, false}},
  };
  for (const Case& c : cases) {
    ctx.DeviceList.Clear();
    DeviceEntry entry = Reader("10.0.0.9");
    if (c.configIp) Configure(entry, *c.configIp, 24, Octets{10, 0, 0, 1});
    ASSERT_EQ(ctx.DeviceList.AppendIfNew(entry), 0);
    Click({0});
    EXPECT_EQ(port.GetText(IDC_CUR_MAC), "00-20-4A-11-22-33") << c.what;
    EXPECT_EQ(port.GetText(IDC_CUR_IP), c.ip) << c.what;
    EXPECT_EQ(Boxes(), c.boxes) << c.what;
    EXPECT_EQ(port.GetText(IDC_CUR_GATEWAY), c.configIp ? "10.0.0.1" : "") << c.what;
    EXPECT_EQ(port.GetText(IDC_CUR_SUBNET_BITS), c.configIp ? "24" : "") << c.what;
    ExpectEight(true);
  }
}

TEST_F(CurrentParams, SubnetBitsZeroIsShownAsZero) {
  DeviceEntry entry = Reader("10.0.0.9");
  Configure(entry, Octets{10, 0, 0, 9}, 0, Octets{0, 0, 0, 0});
  ctx.DeviceList.AppendIfNew(entry);
  Click({0});
  EXPECT_EQ(port.GetText(IDC_CUR_SUBNET_BITS), "0");
}

TEST_F(CurrentParams, FirstSelectedRowIsShown) {
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.7"));
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.8"));
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.9"));
  Click({2, 1});
  EXPECT_EQ(port.GetText(IDC_CUR_IP), "10.0.0.8");
  EXPECT_EQ(ctx.SelectedDeviceIndex, 1);
  EXPECT_EQ(traces.back(), "Row Selected in Reader Device List: 1\n");
}

TEST_F(CurrentParams, NoSelectionEmptiesTheGroupAndKeepsTheIndex) {
  DeviceEntry entry = Reader("10.0.0.9");
  Configure(entry, Octets{0, 0, 0, 0}, 16, Octets{10, 0, 0, 1});
  ctx.DeviceList.AppendIfNew(entry);
  Click({0});
  ASSERT_EQ(Boxes(), (std::array<bool, 3>{true, true, true}));

  Click({});
  for (int id : {IDC_CUR_MAC, IDC_CUR_IP, IDC_CUR_GATEWAY, IDC_CUR_SUBNET_BITS}) {
    EXPECT_EQ(port.GetText(id), "") << id;
  }
  EXPECT_EQ(Boxes(), (std::array<bool, 3>{false, false, false}));
  ExpectEight(false);
  EXPECT_EQ(ctx.SelectedDeviceIndex, 0);
  EXPECT_EQ(traces.back(), "Nothing Selected in List\n");
}

TEST_F(CurrentParams, RowWithoutEntryEmptiesTheGroupButIsStored) {
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.9"));
  Click({0});
  Click({5});
  EXPECT_EQ(ctx.SelectedDeviceIndex, 5);
  EXPECT_EQ(port.GetText(IDC_CUR_IP), "");
  ExpectEight(false);
  EXPECT_EQ(traces, (std::vector<std::string>{"Row Selected in Reader Device List: 0\n",
                                              "Row Selected in Reader Device List: 5\n"}));
}

TEST_F(CurrentParams, NewParameterFieldsAreLeftAlone) {
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.8"));
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.9"));
  Click({0});
  port.SetText(IDC_NEW_IP, "10.0.0.50");
  port.SetText(IDC_NEW_GATEWAY, "10.0.0.1");
  port.SetCheck(IDC_NEW_DHCP, true);
  Click({1});
  Click({});
  EXPECT_EQ(port.GetText(IDC_NEW_IP), "10.0.0.50");
  EXPECT_EQ(port.GetText(IDC_NEW_GATEWAY), "10.0.0.1");
  EXPECT_TRUE(port.GetCheck(IDC_NEW_DHCP));
}

}  // namespace
}  // namespace qm
