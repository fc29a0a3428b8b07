// placeholder: replaced by the real implementation
#include "protocol/codec.h"
namespace qm {
std::array<std::uint8_t, 4> BuildFirmwareQuery(int) { return {}; }
std::array<std::uint8_t, 4> BuildExtendedVersionQuery() { return {}; }
std::array<std::uint8_t, 4> BuildConfigurationQuery() { return {}; }
std::array<std::uint8_t, kSetConfigurationRequestLength> BuildSetConfigurationRequest(const Octets&, std::uint8_t, const Octets&) { return {}; }
std::array<std::uint8_t, kIpSetupRequestLength> BuildIpSetupRequest(const Octets&, std::uint8_t, std::uint8_t) { return {}; }
std::optional<std::uint8_t> MessageTypeOf(Bytes) { return std::nullopt; }
std::string HexText(Bytes) { return {}; }
std::string DatagramLogText(Bytes, std::string_view) { return {}; }
std::string PeerSuffix(std::string_view) { return {}; }
DatagramKind ClassifyDatagram(Bytes, bool) { return DatagramKind::Raw; }
std::optional<AddressModes> DecodeModeAddress(const Octets&) { return std::nullopt; }
Octets EncodeModeAddress(const AddressModes&) { return {}; }
}  // namespace qm
