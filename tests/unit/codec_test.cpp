/*
 * Pins the byte layout of the datagrams sent to readers and the rules for sorting and reading
 * those that come back. Expected bytes are written as hex text and mostly compared through
 * HexText, so a failure prints both sides readably. Replies are classified by the type in byte 3,
 * and an address of the form 0.0.x.0 is taken both ways between octets and three mode flags.
 */
#include "protocol/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

std::vector<std::uint8_t> FromHex(std::string hex) {
  std::erase(hex, ' ');
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N>& bytes) {
  return HexText(bytes);
}

TEST(Codec, FirmwareQueryAlternatesByteOneOverTenSends) {
  const char* expected[] = {"000100f6", "000000f6", "000100f6", "000000f6", "000100f6",
                            "000000f6", "000100f6", "000000f6", "000100f6", "000000f6"};
  for (int n = 0; n < 10; ++n) EXPECT_EQ(Hex(BuildFirmwareQuery(n)), expected[n]) << n;
}

TEST(Codec, FourByteQueries) {
  EXPECT_EQ(Hex(BuildExtendedVersionQuery()), "000000f4");
  EXPECT_EQ(Hex(BuildConfigurationQuery()), "000000f8");
}

TEST(Codec, SetConfigurationRequestByteForByte) {
  const auto request = BuildSetConfigurationRequest({10, 1, 2, 3}, 16, {10, 1, 0, 1});
  // Offsets: type at 3, address at 4, subnet bits at 10 (0x10 = 16), gateway at 16. Then 12 zeros
  // fill 20 to 31, c0 stands at 32, and 91 zeros run to byte 123, which gives the 124 bytes.
  const std::string expected = "000000fd 0a010203 0000 10 18000000 00 0a010001" +
                               std::string(12 * 2, '0') + "c0" + std::string(91 * 2, '0');
  EXPECT_EQ(HexText(request), HexText(FromHex(expected)));
  EXPECT_EQ(request.size(), 124u);
}

TEST(Codec, SetConfigurationRequestDhcpOnlyWithoutGateway) {
  const auto request =
      BuildSetConfigurationRequest(EncodeModeAddress({false, true, false}), 24, {0, 0, 0, 0});
  // Only the second mode is on, so the first and third set their disable bits: 1 + 4 = 5 in the
  // third octet.
  EXPECT_EQ(HexText(Bytes(request).subspan(4, 4)), "00000500");
  EXPECT_EQ(request[10], 0x18);
  EXPECT_EQ(HexText(Bytes(request).subspan(16, 4)), "00000000");
}

TEST(Codec, IpSetupRequestAddressesTheReaderByItsLastMacBytes) {
  // Bytes 14 and 15 carry the two MAC bytes and 16 to 19 the new address, c0a80132 = 192.168.1.50.
  // Readers whose MACs end alike cannot be told apart by this request.
  EXPECT_EQ(Hex(BuildIpSetupRequest({192, 168, 1, 50}, 0x12, 0x34)),
            "000000fc49502d53455455500000"
            "1234c0a80132");
}

TEST(Codec, MessageTypeAndHexText) {
  EXPECT_EQ(MessageTypeOf(FromHex("123456")), std::nullopt);
  EXPECT_EQ(MessageTypeOf(FromHex("000000f9")), 0xF9);
  EXPECT_EQ(HexText(FromHex("00ff0aA0")), "00ff0aa0");
  EXPECT_EQ(HexText({}), "");
  EXPECT_EQ(DatagramLogText(FromHex("000000f6"), kBroadcastSuffix), "000000f6 (Broadcast) ");
  EXPECT_EQ(DatagramLogText(FromHex("000000fb"), PeerSuffix("127.0.0.2")), "000000fb (127.0.0.2) ");
}

TEST(Codec, ClassifyDatagramFollowsTheDispatchTable) {
  // Below four bytes there is no type to set, so the cases with 0 and 3 bytes expect Raw whatever
  // type they name.
  auto datagram = [](std::uint8_t type, std::size_t length) {
    std::vector<std::uint8_t> d(length, 0);
    if (length > 3) d[3] = type;
    return d;
  };
  struct Case {
    std::uint8_t type;
    std::size_t length;
    bool listed;
    DatagramKind kind;
  };
  // From four bytes on, only type F7 depends on length and listing here: exactly 30 bytes and not
  // listed is a new reader, and the other F7 cases are ignored firmware.
  const Case cases[] = {
      {0xF7, 0, false, DatagramKind::Raw},
      {0xF7, 3, false, DatagramKind::Raw},
      {0xF6, 4, false, DatagramKind::FirmwareQueryEcho},
      {0xF7, 30, false, DatagramKind::NewReader},
      {0xF7, 30, true, DatagramKind::IgnoredFirmware},
      {0xF7, 29, false, DatagramKind::IgnoredFirmware},
      {0xF7, 31, false, DatagramKind::IgnoredFirmware},
      {0xF4, 4, false, DatagramKind::ExtendedVersionQueryEcho},
      {0xF5, 33, true, DatagramKind::ExtendedVersion},
      {0xF5, 32, true, DatagramKind::ExtendedVersion},
      {0xF8, 4, false, DatagramKind::ConfigurationQueryEcho},
      {0xF9, 4, false, DatagramKind::Configuration},
      {0xF9, 256, true, DatagramKind::Configuration},
      {0xFB, 4, false, DatagramKind::SetConfigurationReply},
      {0xFC, 20, false, DatagramKind::IpSetupEcho},
      {0xFA, 4, false, DatagramKind::Other},
      {0xFD, 124, true, DatagramKind::Other},
      {0xFF, 4, false, DatagramKind::Other},
      {0xF3, 4, false, DatagramKind::Other},
      {0x00, 4, false, DatagramKind::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyDatagram(datagram(c.type, c.length), c.listed), c.kind)
        << std::hex << int(c.type) << std::dec << " len " << c.length << " listed " << c.listed;
  }
}

TEST(Codec, ModeAddressDecoding) {
  struct Case {
    Octets address;
    std::optional<AddressModes> modes;
  };
  // Each of the low three bits of the third octet turns one mode off: 6 = 110 in binary leaves
  // only the first on. Another octet that is not zero makes it an ordinary address, with no modes
  // to read.
  const Case cases[] = {
      {{0, 0, 0, 0}, AddressModes{true, true, true}},
      {{0, 0, 7, 0}, AddressModes{false, false, false}},
      {{0, 0, 2, 0}, AddressModes{true, false, true}},
      {{0, 0, 6, 0}, AddressModes{true, false, false}},
      {{0, 0, 0xF8, 0}, AddressModes{true, true, true}},  // bits 3-7 carry nothing
      {{0, 1, 2, 0}, std::nullopt},
      {{10, 0, 0, 1}, std::nullopt},
      {{1, 0, 0, 0}, std::nullopt},
      {{0, 0, 0, 1}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeModeAddress(c.address), c.modes) << HexText(c.address);
  }
}

TEST(Codec, ModeAddressEncodingRoundTripsEveryCombination) {
  for (int bits = 0; bits < 8; ++bits) {
    const AddressModes modes{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    const Octets address = EncodeModeAddress(modes);
    EXPECT_EQ(address[0] | address[1] | address[3], 0);
    // For bits = 5 the first and third modes are on, and 7 - 5 = 2 is the second mode's disable
    // bit alone.
    EXPECT_EQ(address[2], 7 - bits);  // a ticked mode leaves its disable bit clear
    EXPECT_EQ(DecodeModeAddress(address), modes);
  }
}

}  // namespace
}  // namespace qm
