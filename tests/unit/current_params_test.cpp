#include "engine/current_params.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "base/trace.h"
#include "protocol/device_table.h"
#include "recording_front_end.h"
#include "engine/app_context.h"

namespace qm {
namespace {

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
  CurrentParams() : ctx(fe, NoAdapters) {
    SetTraceSinkForTesting(
        [this](std::string_view line) { traces.emplace_back(line.substr(line.find(": ") + 2)); });
  }
  ~CurrentParams() override { SetTraceSinkForTesting({}); }

  // firstSelected: the first selected row, -1 when none is.
  void Click(int firstSelected) { OnClickDeviceList(ctx, firstSelected); }
  // Set and the seven new-parameter controls.
  void ExpectEight(bool enabled) { EXPECT_EQ(fe.Snapshot().newControlsEnabled, enabled); }
  CurrentParameters Shown() { return fe.Snapshot().current; }
  std::array<bool, 3> Boxes() {
    const CurrentParameters shown = Shown();
    return {shown.autoIp, shown.dhcp, shown.bootP};
  }

  test::RecordingFrontEnd fe;
  Engine ctx;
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
    Click(0);
    EXPECT_EQ(Shown().mac, "00-20-4A-11-22-33") << c.what;
    EXPECT_EQ(Shown().ip, c.ip) << c.what;
    EXPECT_EQ(Boxes(), c.boxes) << c.what;
    EXPECT_EQ(Shown().gateway, c.configIp ? "10.0.0.1" : "") << c.what;
    EXPECT_EQ(Shown().subnetBits, c.configIp ? "24" : "") << c.what;
    ExpectEight(true);
    // The mapping alone gives what the click showed.
    const CurrentParameters mapped = CurrentParametersOf(entry);
    EXPECT_EQ(mapped.mac, Shown().mac) << c.what;
    EXPECT_EQ(mapped.ip, c.ip) << c.what;
    EXPECT_EQ((std::array<bool, 3>{mapped.autoIp, mapped.dhcp, mapped.bootP}), c.boxes) << c.what;
    EXPECT_EQ(mapped.gateway, Shown().gateway) << c.what;
    EXPECT_EQ(mapped.subnetBits, Shown().subnetBits) << c.what;
  }
}

TEST_F(CurrentParams, SubnetBitsZeroIsShownAsZero) {
  DeviceEntry entry = Reader("10.0.0.9");
  Configure(entry, Octets{10, 0, 0, 9}, 0, Octets{0, 0, 0, 0});
  ctx.DeviceList.AppendIfNew(entry);
  Click(0);
  EXPECT_EQ(Shown().subnetBits, "0");
  EXPECT_EQ(CurrentParametersOf(entry).subnetBits, "0");
}

TEST_F(CurrentParams, FirstSelectedRowIsShown) {
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.7"));
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.8"));
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.9"));
  Click(1);  // rows 2 and 1 selected: the first is 1
  EXPECT_EQ(Shown().ip, "10.0.0.8");
  EXPECT_EQ(ctx.SelectedDeviceIndex, 1);
  EXPECT_EQ(traces.back(), "Row Selected in Reader Device List: 1\n");
}

TEST_F(CurrentParams, NoSelectionEmptiesTheGroupAndKeepsTheIndex) {
  DeviceEntry entry = Reader("10.0.0.9");
  Configure(entry, Octets{0, 0, 0, 0}, 16, Octets{10, 0, 0, 1});
  ctx.DeviceList.AppendIfNew(entry);
  Click(0);
  ASSERT_EQ(Boxes(), (std::array<bool, 3>{true, true, true}));

  Click(-1);
  const CurrentParameters shown = Shown();
  for (const std::string& text : {shown.mac, shown.ip, shown.gateway, shown.subnetBits}) {
    EXPECT_EQ(text, "");
  }
  EXPECT_EQ(Boxes(), (std::array<bool, 3>{false, false, false}));
  ExpectEight(false);
  EXPECT_EQ(ctx.SelectedDeviceIndex, 0);
  EXPECT_EQ(traces.back(), "Nothing Selected in List\n");
}

TEST_F(CurrentParams, RowWithoutEntryEmptiesTheGroupButIsStored) {
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.9"));
  Click(0);
  Click(5);
  EXPECT_EQ(ctx.SelectedDeviceIndex, 5);
  EXPECT_EQ(Shown().ip, "");
  ExpectEight(false);
  EXPECT_EQ(traces, (std::vector<std::string>{"Row Selected in Reader Device List: 0\n",
                                              "Row Selected in Reader Device List: 5\n"}));
}

TEST_F(CurrentParams, NewParameterFieldsAreLeftAlone) {
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.8"));
  ctx.DeviceList.AppendIfNew(Reader("10.0.0.9"));
  Click(0);
  fe.SetFields({.ip = "10.0.0.50", .gateway = "10.0.0.1", .dhcp = true});
  const std::size_t callsBefore = fe.Calls().size();
  Click(1);
  Click(-1);
  const NewParameterFields fields = fe.Snapshot().fields;
  EXPECT_EQ(fields.ip, "10.0.0.50");
  EXPECT_EQ(fields.gateway, "10.0.0.1");
  EXPECT_TRUE(fields.dhcp);
  // The clicks only change what the current-parameter group shows.
  const std::vector<std::string> calls = fe.Calls();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(callsBefore), calls.end()),
            (std::vector<std::string>{"CurrentParametersShown", "CurrentParametersShown"}));
}

}  // namespace
}  // namespace qm
