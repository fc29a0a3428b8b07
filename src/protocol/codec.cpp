/*
 * Builds the query and request datagrams sent to the readers and sorts the ones that arrive by
 * their type byte. Every builder places the message type in byte 3, the byte MessageTypeOf reads
 * and ClassifyDatagram switches on. The functions keep no state between calls, so they can be
 * called in any order. EncodeModeAddress and DecodeModeAddress are inverses over the three lowest
 * bits of the third octet, which lets an address field carry the automatic address methods.
 */
#include "protocol/codec.h"

#include <algorithm>

namespace qm {
namespace {

// Mode byte bits: a set bit switches that automatic method off.
constexpr std::uint8_t kAutoIpOff = 0x01;
constexpr std::uint8_t kDhcpOff = 0x02;
constexpr std::uint8_t kBootPOff = 0x04;

// Constants the readers expect in a SetConfigurationRequest.
constexpr std::size_t kSetConfigByte11 = 11;
constexpr std::uint8_t kSetConfigByte11Value = 24;
constexpr std::size_t kSetConfigByte32 = 32;
constexpr std::uint8_t kSetConfigByte32Value = 0xC0;

std::array<std::uint8_t, 4> Header(std::uint8_t type) { return {0, 0, 0, type}; }

}  // namespace

std::array<std::uint8_t, 4> BuildFirmwareQuery(int sendNumber) {
  auto query = Header(FirmwareQuery);
  query[1] = sendNumber % 2 == 0 ? 1 : 0;
  return query;
}

std::array<std::uint8_t, 4> BuildExtendedVersionQuery() { return Header(ExtendedVersionQuery); }

std::array<std::uint8_t, 4> BuildConfigurationQuery() { return Header(ConfigurationQuery); }

// Writes the address to bytes 4-7, the subnet bits to byte 10 and the gateway to bytes 16-19, the
// offsets DecodeConfigurationResponse reads them from; bytes not set here go out as zero.
std::array<std::uint8_t, kSetConfigurationRequestLength> BuildSetConfigurationRequest(
    const Octets& address, std::uint8_t subnetBits, const Octets& gateway) {
  // Built from zeros, never from the reader's own record.
  std::array<std::uint8_t, kSetConfigurationRequestLength> request{};
  request[3] = SetConfigurationRequest;
  std::copy(address.begin(), address.end(), request.begin() + 4);
  request[10] = subnetBits;
  request[kSetConfigByte11] = kSetConfigByte11Value;
  std::copy(gateway.begin(), gateway.end(), request.begin() + 16);
  request[kSetConfigByte32] = kSetConfigByte32Value;
  return request;
}

std::array<std::uint8_t, kIpSetupRequestLength> BuildIpSetupRequest(const Octets& address,
                                                                    std::uint8_t mac4,
                                                                    std::uint8_t mac5) {
  static constexpr char kTag[] = "IP-SETUP";  // eight characters, no terminator sent
  std::array<std::uint8_t, kIpSetupRequestLength> request{};
  request[3] = IpSetupRequest;
  // The count is written out because the array has nine elements with its terminator; the tag
  // fills bytes 4-11, and bytes 12 and 13 stay zero.
  std::copy(kTag, kTag + 8, request.begin() + 4);
  request[14] = mac4;
  request[15] = mac5;
  std::copy(address.begin(), address.end(), request.begin() + 16);
  return request;
}

std::optional<std::uint8_t> MessageTypeOf(Bytes datagram) {
  if (datagram.size() < 4) return std::nullopt;
  return datagram[3];
}

std::string HexText(Bytes datagram) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(datagram.size() * 2);
  for (std::uint8_t b : datagram) {
    // High nibble first, so 0x3F becomes "3f".
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0F]);
  }
  return text;
}

std::string DatagramLogText(Bytes datagram, std::string_view suffix) {
  std::string text = HexText(datagram);
  text.append(suffix);
  return text;
}

std::string PeerSuffix(std::string_view address) {
  std::string suffix = " (";
  suffix.append(address);
  suffix.append(") ");
  return suffix;
}

DatagramKind ClassifyDatagram(Bytes datagram, bool readerListed) {
  const auto type = MessageTypeOf(datagram);
  if (!type) return DatagramKind::Raw;
  switch (*type) {
    case FirmwareQuery:
      return DatagramKind::FirmwareQueryEcho;
    case FirmwareResponse:
      // The table check matters for this type alone: a listed reader's repeat, or a 29-byte
      // response, becomes IgnoredFirmware.
      return datagram.size() == kFirmwareResponseLength && !readerListed
                 ? DatagramKind::NewReader
                 : DatagramKind::IgnoredFirmware;
    case ExtendedVersionQuery:
      return DatagramKind::ExtendedVersionQueryEcho;
    case ExtendedVersionResponse:
      return DatagramKind::ExtendedVersion;
    case ConfigurationQuery:
      return DatagramKind::ConfigurationQueryEcho;
    case ConfigurationResponse:
      return DatagramKind::Configuration;
    case SetConfigurationResponse:
      return DatagramKind::SetConfigurationReply;
    case IpSetupRequest:
      return DatagramKind::IpSetupEcho;
    default:
      return DatagramKind::Other;
  }
}

std::optional<AddressModes> DecodeModeAddress(const Octets& address) {
  if (address[0] != 0 || address[1] != 0 || address[3] != 0) return std::nullopt;
  const std::uint8_t m = address[2];  // bits 3-7 carry nothing
  return AddressModes{(m & kAutoIpOff) == 0, (m & kDhcpOff) == 0, (m & kBootPOff) == 0};
}

Octets EncodeModeAddress(const AddressModes& modes) {
  std::uint8_t m = 0;
  if (!modes.autoIp) m |= kAutoIpOff;
  if (!modes.dhcp) m |= kDhcpOff;
  if (!modes.bootP) m |= kBootPOff;
  return {0, 0, m, 0};
}

}  // namespace qm
