// The readers found by discovery: one DeviceEntry per sender address, and the
// decoders that fill entries from replies.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "protocol/codec.h"

namespace qm {

struct DeviceEntry {
  std::string IdText;
  std::string VersionText;
  std::string ExtendedVersionText;
  std::array<std::uint8_t, 6> MacBytes{};
  std::string MacText;
  std::array<std::uint8_t, kConfigRecordLength> ConfigRecord{};
  Octets SenderBytes{};
  std::string SenderIpText;
  Octets ConfigIpBytes{};
  std::string ConfigIpText;
  bool ConfigAutoIp = false;
  bool ConfigDhcp = false;
  bool ConfigBootP = false;
  std::int32_t ConfigSubnetBits = -1;
  Octets ConfigGatewayBytes{};
  std::string ConfigGatewayText;
};

// From a FirmwareResponse (only the first 30 bytes are read; missing bytes
// read as 0) and its sender's dotted address.
DeviceEntry DecodeFirmwareResponse(Bytes datagram, std::string_view sourceAddress);
// From a ConfigurationResponse of any length: bytes beyond its end read as 0.
void DecodeConfigurationResponse(DeviceEntry& entry, Bytes datagram);
// ExtendedVersionText from bytes 16 onward, up to the first zero byte or the
// end; bytes outside 0x20-0x7E become '.'.
void DecodeExtendedVersion(DeviceEntry& entry, Bytes datagram);

// The table, guarded by its own lock; readers take copies.
class DeviceTable {
 public:
  void Clear();
  std::size_t Count() const;
  // Appends the entry when no entry has its SenderIpText (exact); returns the
  // new row index, or nullopt when the sender is already listed.
  std::optional<int> AppendIfNew(const DeviceEntry& entry);
  bool Contains(std::string_view senderIpText) const;
  // Decodes a reply into the first entry whose SenderIpText equals sender
  // ignoring case and counts that entry as answered; returns its position
  // and the entry as it is now, or nullopt when none matches.
  std::optional<std::pair<int, DeviceEntry>> ApplyExtendedVersion(std::string_view sender,
                                                                  Bytes datagram);
  std::optional<std::pair<int, DeviceEntry>> ApplyConfiguration(std::string_view sender,
                                                                Bytes datagram);
  // Entries that have had an extended version, or a configuration, applied.
  std::size_t ExtendedVersionCount() const;
  std::size_t ConfiguredCount() const;
  std::optional<DeviceEntry> At(int position) const;

 private:
  mutable std::mutex mutex_;
  std::vector<DeviceEntry> entries_;
  std::vector<bool> hasExtendedVersion_;  // by position
  std::vector<bool> hasConfiguration_;    // by position
  std::size_t extendedVersionCount_ = 0;
  std::size_t configuredCount_ = 0;
  std::unordered_set<std::string> senders_;  // SenderIpText of every entry, for AppendIfNew
  // ASCII-lower-cased SenderIpText -> first position with it, for the replies that follow
  std::unordered_map<std::string, int> firstByFoldedSender_;
};

}  // namespace qm
