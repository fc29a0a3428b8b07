/*
 * Checks how a reader's record becomes the texts and boxes of the current-parameter group. Records
 * are made by passing raw reply bytes through the real decoders, a firmware reply first and then,
 * where a case has one, a configuration reply, so the tests cover decoder and display together.
 * CurrentParametersOf then shows either the configured address or the one the reader answered
 * from.
 */
#include "gui/data/current_params.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "protocol/device_table.h"

namespace qm {
namespace {

// A reader as discovery lists it: answered from sender, MAC 00-20-4A-11-22-33.
DeviceEntry Reader(const std::string& sender) {
  // Bytes not set here stay zero; the MAC occupies 24 to 29.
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

// What the current-parameter group shows for a reader, by its record.
TEST(CurrentParams, ShownAddressAndBoxesByConfigurationCase) {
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
    DeviceEntry entry = Reader("10.0.0.9");
    if (c.configIp) Configure(entry, *c.configIp, 24, Octets{10, 0, 0, 1});
    const CurrentParameters shown = CurrentParametersOf(entry);
    EXPECT_EQ(shown.mac, "00-20-4A-11-22-33") << c.what;
    EXPECT_EQ(shown.ip, c.ip) << c.what;
    EXPECT_EQ((std::array<bool, 3>{shown.autoIp, shown.dhcp, shown.bootP}), c.boxes) << c.what;
    EXPECT_EQ(shown.gateway, c.configIp ? "10.0.0.1" : "") << c.what;
    EXPECT_EQ(shown.subnetBits, c.configIp ? "24" : "") << c.what;
  }
}

// Zero bits is a configured value and differs from a record without a configuration, which shows
// an empty text.
TEST(CurrentParams, SubnetBitsZeroIsShownAsZero) {
  DeviceEntry entry = Reader("10.0.0.9");
  Configure(entry, Octets{10, 0, 0, 9}, 0, Octets{0, 0, 0, 0});
  EXPECT_EQ(CurrentParametersOf(entry).subnetBits, "0");
}

}  // namespace
}  // namespace qm
