#include "protocol/device_table.h"

#include <climits>

#include "platform/text.h"

namespace qm {
namespace {

// Byte i of the datagram; bytes past its end read as 0, as in a cleared
// receive buffer.
std::uint8_t ByteAt(Bytes datagram, std::size_t i) { return i < datagram.size() ? datagram[i] : 0; }

// One identification byte as UTF-8 text: printable ASCII as itself, 0x80-0xFF
// as the Latin-1 character of that code, controls (a zero byte included) as
// '.', so the text is always valid UTF-8.
void AppendIdByte(std::string& text, std::uint8_t b) {
  if (b >= 0x20 && b <= 0x7E) {
    text.push_back(static_cast<char>(b));
  } else if (b >= 0x80) {
    text.push_back(static_cast<char>(0xC0 | (b >> 6)));
    text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
  } else {
    text.push_back('.');
  }
}

void AppendHexUpper(std::string& text, std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  text.push_back(kDigits[b >> 4]);
  text.push_back(kDigits[b & 0x0F]);
}

std::string FoldAsciiCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace

DeviceEntry DecodeFirmwareResponse(Bytes datagram, std::string_view sourceAddress) {
  if (datagram.size() > kFirmwareResponseLength) datagram = datagram.first(kFirmwareResponseLength);
  DeviceEntry entry;
  AppendIdByte(entry.IdText, ByteAt(datagram, 8));
  AppendIdByte(entry.IdText, ByteAt(datagram, 9));
  entry.VersionText = std::to_string(ByteAt(datagram, 7));
  for (std::size_t i = 0; i < entry.MacBytes.size(); ++i) {
    entry.MacBytes[i] = ByteAt(datagram, 24 + i);
    if (i > 0) entry.MacText.push_back('-');
    AppendHexUpper(entry.MacText, entry.MacBytes[i]);
  }
  entry.SenderIpText = std::string(sourceAddress);

  // SenderBytes: up to four '.'-separated tokens, stopping at the first that
  // is not a whole decimal number.
  std::size_t stored = 0;
  std::size_t pos = 0;
  const std::string_view text = entry.SenderIpText;
  while (stored < entry.SenderBytes.size()) {
    pos = text.find_first_not_of('.', pos);
    if (pos == std::string_view::npos) break;
    std::size_t end = text.find('.', pos);
    if (end == std::string_view::npos) end = text.size();
    long value = 0;
    if (ParseDecimal(text.substr(pos, end - pos), value) != 0) break;
    entry.SenderBytes[stored++] = static_cast<std::uint8_t>(value & 0xFF);
    pos = end;
  }
  return entry;
}

void DecodeConfigurationResponse(DeviceEntry& entry, Bytes datagram) {
  for (std::size_t k = 0; k < 4; ++k) {
    entry.ConfigIpBytes[k] = ByteAt(datagram, 4 + k);
    entry.ConfigGatewayBytes[k] = ByteAt(datagram, 16 + k);
  }
  entry.ConfigIpText = DottedQuad(entry.ConfigIpBytes);
  entry.ConfigGatewayText = DottedQuad(entry.ConfigGatewayBytes);
  entry.ConfigSubnetBits = ByteAt(datagram, 10);
  // A non-mode address leaves the flags as they were.
  if (const auto modes = DecodeModeAddress(entry.ConfigIpBytes)) {
    entry.ConfigAutoIp = modes->autoIp;
    entry.ConfigDhcp = modes->dhcp;
    entry.ConfigBootP = modes->bootP;
  }
  for (std::size_t i = 0; i < entry.ConfigRecord.size(); ++i) {
    entry.ConfigRecord[i] = ByteAt(datagram, 4 + i);
  }
}

void DecodeExtendedVersion(DeviceEntry& entry, Bytes datagram) {
  constexpr std::size_t kFirst = 16;
  constexpr std::size_t kMaxChars = kExtendedVersionResponseLength - kFirst;  // 17
  entry.ExtendedVersionText.clear();
  for (std::size_t i = kFirst; i < datagram.size() && i < kFirst + kMaxChars; ++i) {
    const std::uint8_t b = datagram[i];
    if (b == 0) break;
    entry.ExtendedVersionText.push_back(b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '.');
  }
}

void DeviceTable::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  hasExtendedVersion_.clear();
  hasConfiguration_.clear();
  extendedVersionCount_ = 0;
  configuredCount_ = 0;
  senders_.clear();
  firstByFoldedSender_.clear();
}

std::size_t DeviceTable::Count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

std::optional<int> DeviceTable::AppendIfNew(const DeviceEntry& entry) {
  std::lock_guard lock(mutex_);
  if (entries_.size() >= static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  if (!senders_.insert(entry.SenderIpText).second) return std::nullopt;
  const int row = static_cast<int>(entries_.size());
  entries_.push_back(entry);
  hasExtendedVersion_.push_back(false);
  hasConfiguration_.push_back(false);
  // Only the first entry of a folded text is ever found by a later reply.
  firstByFoldedSender_.try_emplace(FoldAsciiCase(entry.SenderIpText), row);
  return row;
}

std::optional<std::pair<int, DeviceEntry>> DeviceTable::ApplyExtendedVersion(
    std::string_view sender, Bytes datagram) {
  std::lock_guard lock(mutex_);
  const auto found = firstByFoldedSender_.find(FoldAsciiCase(sender));
  if (found == firstByFoldedSender_.end()) return std::nullopt;
  const auto row = static_cast<std::size_t>(found->second);
  DecodeExtendedVersion(entries_[row], datagram);
  if (!hasExtendedVersion_[row]) {
    hasExtendedVersion_[row] = true;
    ++extendedVersionCount_;
  }
  return std::pair{found->second, entries_[row]};
}

std::optional<std::pair<int, DeviceEntry>> DeviceTable::ApplyConfiguration(std::string_view sender,
                                                                           Bytes datagram) {
  std::lock_guard lock(mutex_);
  const auto found = firstByFoldedSender_.find(FoldAsciiCase(sender));
  if (found == firstByFoldedSender_.end()) return std::nullopt;
  const auto row = static_cast<std::size_t>(found->second);
  DecodeConfigurationResponse(entries_[row], datagram);
  if (!hasConfiguration_[row]) {
    hasConfiguration_[row] = true;
    ++configuredCount_;
  }
  return std::pair{found->second, entries_[row]};
}

std::size_t DeviceTable::ExtendedVersionCount() const {
  std::lock_guard lock(mutex_);
  return extendedVersionCount_;
}

std::size_t DeviceTable::ConfiguredCount() const {
  std::lock_guard lock(mutex_);
  return configuredCount_;
}

bool DeviceTable::Contains(std::string_view senderIpText) const {
  std::lock_guard lock(mutex_);
  return senders_.contains(std::string(senderIpText));
}

std::optional<DeviceEntry> DeviceTable::At(int position) const {
  std::lock_guard lock(mutex_);
  if (position < 0 || static_cast<std::size_t>(position) >= entries_.size()) return std::nullopt;
  return entries_[static_cast<std::size_t>(position)];
}

}  // namespace qm
