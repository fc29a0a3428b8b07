// Datagrams spoken with the readers: request builders, the message type of a
// reply, the hex text of a datagram and the 0.0.M.0 address-mode rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qm {

inline constexpr std::uint16_t ReaderPort = 30718;  // readers listen here
inline constexpr std::uint16_t LocalPort = 30719;   // replies arrive here
inline constexpr std::size_t kReceiveBufferSize = 256;
inline constexpr const char* kBroadcastAddress = "255.255.255.255";

enum MessageType : std::uint8_t {
  ExtendedVersionQuery = 0xF4,
  ExtendedVersionResponse = 0xF5,
  FirmwareQuery = 0xF6,
  FirmwareResponse = 0xF7,
  ConfigurationQuery = 0xF8,
  ConfigurationResponse = 0xF9,
  SetConfigurationResponse = 0xFB,
  IpSetupRequest = 0xFC,
  SetConfigurationRequest = 0xFD,
};

inline constexpr std::size_t kFirmwareResponseLength = 30;
inline constexpr std::size_t kExtendedVersionResponseLength = 33;
inline constexpr std::size_t kSetConfigurationRequestLength = 124;
// A ConfigurationResponse carries the header and the 120-byte record; a
// shorter one is not decoded.
inline constexpr std::size_t kConfigurationResponseLength = 124;
inline constexpr std::size_t kIpSetupRequestLength = 20;
inline constexpr std::size_t kConfigRecordLength = 120;

using Octets = std::array<std::uint8_t, 4>;
using Bytes = std::span<const std::uint8_t>;

// Byte 1 is 1 for even send numbers (the first send is number 0), else 0.
std::array<std::uint8_t, 4> BuildFirmwareQuery(int sendNumber);
std::array<std::uint8_t, 4> BuildExtendedVersionQuery();
std::array<std::uint8_t, 4> BuildConfigurationQuery();
std::array<std::uint8_t, kSetConfigurationRequestLength> BuildSetConfigurationRequest(
    const Octets& address, std::uint8_t subnetBits, const Octets& gateway);
std::array<std::uint8_t, kIpSetupRequestLength> BuildIpSetupRequest(const Octets& address,
                                                                    std::uint8_t mac4,
                                                                    std::uint8_t mac5);

// Byte 3, or nullopt for a datagram shorter than 4 bytes.
std::optional<std::uint8_t> MessageTypeOf(Bytes datagram);

// Two lower-case hex digits per byte, no separators.
std::string HexText(Bytes datagram);
// Hex text followed by a suffix, for the message log.
std::string DatagramLogText(Bytes datagram, std::string_view suffix);
inline constexpr const char* kBroadcastSuffix = " (Broadcast) ";
// " (<address>) " for a unicast peer.
std::string PeerSuffix(std::string_view address);

// What the receive worker does with one datagram, by its length and type
// byte; readerListed tells whether the reader of a FirmwareResponse (its
// sender address and MAC) is already in the table.
enum class DatagramKind {
  Raw,                       // shorter than 4 bytes: reported raw, not logged
  FirmwareQueryEcho,         // 0xF6
  NewReader,                 // 0xF7 of exactly 30 bytes from a reader not listed
  IgnoredFirmware,           // 0xF7 of another length, or from a listed reader
  ExtendedVersionQueryEcho,  // 0xF4
  ExtendedVersion,           // 0xF5 (decoded only at exactly 33 bytes)
  ConfigurationQueryEcho,    // 0xF8
  Configuration,             // 0xF9 (decoded only at 124 bytes or more)
  SetConfigurationReply,     // 0xFB
  IpSetupEcho,               // 0xFC
  Other,                     // any other type
};
DatagramKind ClassifyDatagram(Bytes datagram, bool readerListed);

struct AddressModes {
  bool autoIp = false;
  bool dhcp = false;
  bool bootP = false;
  bool operator==(const AddressModes&) const = default;
};
// nullopt when the address is not of the form 0.0.M.0; otherwise the modes
// whose disable bit in M is clear.
std::optional<AddressModes> DecodeModeAddress(const Octets& address);
Octets EncodeModeAddress(const AddressModes& modes);

}  // namespace qm
