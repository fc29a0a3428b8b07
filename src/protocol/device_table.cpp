/*
 * Turns reader replies into table entries and keeps them with the indexes that later replies are
 * matched through. A firmware response becomes an entry through DecodeFirmwareResponse and
 * AppendIfNew; extended-version and configuration replies then go through ApplyReply, which finds
 * the entry by sender address and decodes into it. Rows are positions in entries_, and the two
 * answered-flag vectors and three maps refer to those same positions, so they must change together
 * under mutex_. Each of these two reply kinds is turned away until its Accept method has opened
 * it, and Clear closes both again.
 */
#include "protocol/device_table.h"

#include <algorithm>
#include <climits>

#include "base/text.h"

namespace qm {
namespace {

// Byte i of the datagram; bytes past its end read as 0, as in a cleared
// receive buffer.
std::uint8_t ByteAt(Bytes datagram, std::size_t i) { return i < datagram.size() ? datagram[i] : 0; }

// One identification byte as UTF-8 text: printable ASCII as itself, 0xA0-0xFF
// as the Latin-1 character of that code, controls (C0, DEL and the C1 range
// 0x80-0x9F, which terminals obey as escapes) as '.', so the text is always
// valid UTF-8 and never acts on whatever shows it.
void AppendIdByte(std::string& text, std::uint8_t b) {
  if (b >= 0x20 && b <= 0x7E) {
    text.push_back(static_cast<char>(b));
  } else if (b >= 0xA0) {
    // Two-byte UTF-8 for code points 0xA0-0xFF: 0xE9 has top bits 3 and low bits 0x29, giving 0xC3
    // 0xA9.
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

// Only A-Z change, whatever the locale, and other bytes pass through. Storing and looking up keys
// of rowsByFoldedSender_ must both use this fold, or replies would miss their entry.
std::string FoldAsciiCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// The table form of a MAC (00-1A-2B-3C-4D-5E), the key of the readers by MAC
// for an entry that has no MacText (one not made by the decoder).
std::string MacKey(const std::array<std::uint8_t, 6>& mac) {
  std::string text;
  for (std::size_t i = 0; i < mac.size(); ++i) {
    if (i > 0) text.push_back('-');
    AppendHexUpper(text, mac[i]);
  }
  return text;
}

// Forgets what replies without a MAC put into an entry.
void ForgetReplies(DeviceEntry& entry) {
  // The defaults come from a fresh entry, so ConfigSubnetBits returns to -1 and HasConfiguration
  // is false again. Identity, MAC and firmware reply count stay, since firmware replies name their
  // MAC.
  const DeviceEntry blank;
  entry.ExtendedVersionText.clear();
  entry.ConfigRecord = blank.ConfigRecord;
  entry.ConfigIpBytes = blank.ConfigIpBytes;
  entry.ConfigIpText.clear();
  entry.ConfigAutoIp = blank.ConfigAutoIp;
  entry.ConfigDhcp = blank.ConfigDhcp;
  entry.ConfigBootP = blank.ConfigBootP;
  entry.ConfigSubnetBits = blank.ConfigSubnetBits;
  entry.ConfigGatewayBytes = blank.ConfigGatewayBytes;
  entry.ConfigGatewayText.clear();
}

}  // namespace

std::string ModesText(const DeviceEntry& entry) {
  std::string text;
  for (const auto& [on, name] :
       {std::pair{entry.ConfigAutoIp, "AutoIP"}, std::pair{entry.ConfigDhcp, "DHCP"},
        std::pair{entry.ConfigBootP, "BootP"}}) {
    if (!on) continue;
    if (!text.empty()) text += '/';
    text += name;
  }
  return text;
}

std::string ConfigurationText(const DeviceEntry& entry) {
  if (!HasConfiguration(entry)) return "no configuration received";
  std::string text = "address ";
  text += entry.ConfigIpText;
  if (DecodeModeAddress(entry.ConfigIpBytes)) {
    const std::string modes = ModesText(entry);
    text += " (";
    text += modes.empty() ? std::string("no automatic mode") : modes;
    text += ")";
  }
  text += ", subnet bits ";
  text += std::to_string(entry.ConfigSubnetBits);
  text += ", gateway ";
  text += entry.ConfigGatewayText;
  return text;
}

std::array<std::uint8_t, 6> FirmwareMac(Bytes datagram) {
  std::array<std::uint8_t, 6> mac{};
  for (std::size_t i = 0; i < mac.size(); ++i) mac[i] = ByteAt(datagram, 24 + i);
  return mac;
}

DeviceEntry DecodeFirmwareResponse(Bytes datagram, std::string_view sourceAddress) {
  if (datagram.size() > kFirmwareResponseLength) datagram = datagram.first(kFirmwareResponseLength);
  DeviceEntry entry;
  AppendIdByte(entry.IdText, ByteAt(datagram, 8));
  AppendIdByte(entry.IdText, ByteAt(datagram, 9));
  entry.VersionText = std::to_string(ByteAt(datagram, 7));
  entry.MacBytes = FirmwareMac(datagram);
  for (std::size_t i = 0; i < entry.MacBytes.size(); ++i) {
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
  // A byte is 0-255, never the -1 of a blank entry, so from here on HasConfiguration reports true,
  // even where the datagram was too short and the byte reads as 0.
  entry.ConfigSubnetBits = ByteAt(datagram, 10);
  // A non-mode address leaves the flags as they were.
  if (const auto modes = DecodeModeAddress(entry.ConfigIpBytes)) {
    entry.ConfigAutoIp = modes->autoIp;
    entry.ConfigDhcp = modes->dhcp;
    entry.ConfigBootP = modes->bootP;
  }
  for (std::size_t i = 0; i < entry.ConfigRecord.size(); ++i) {
    // The record starts after the four-byte header, so datagram byte 10, the subnet bits, is also
    // ConfigRecord[6]; indexes 0-119 cover bytes 4-123.
    entry.ConfigRecord[i] = ByteAt(datagram, 4 + i);
  }
}

void DecodeExtendedVersion(DeviceEntry& entry, Bytes datagram) {
  constexpr std::size_t kFirst = 16;
  constexpr std::size_t kMaxChars = kExtendedVersionResponseLength - kFirst;  // 17
  entry.ExtendedVersionText.clear();
  // Uses the real length instead of ByteAt, as a missing byte ends the text; a datagram of 16
  // bytes or fewer leaves it empty.
  for (std::size_t i = kFirst; i < datagram.size() && i < kFirst + kMaxChars; ++i) {
    const std::uint8_t b = datagram[i];
    if (b == 0) break;
    entry.ExtendedVersionText.push_back(b >= 0x20 && b <= 0x7E ? static_cast<char>(b) : '.');
  }
}

// Every member Clear() resets, copied.
DeviceTable::DeviceTable(const DeviceTable& other) {
  // Only other is locked; the new table has a mutex of its own. The indexes hold row numbers
  // instead of pointers, so they stay valid for the copied entries.
  std::lock_guard lock(other.mutex_);
  entries_ = other.entries_;
  hasExtendedVersion_ = other.hasExtendedVersion_;
  hasConfiguration_ = other.hasConfiguration_;
  extendedVersionCount_ = other.extendedVersionCount_;
  configuredCount_ = other.configuredCount_;
  readers_ = other.readers_;
  rowsByFoldedSender_ = other.rowsByFoldedSender_;
  rowsByMac_ = other.rowsByMac_;
  acceptExtendedVersions_ = other.acceptExtendedVersions_;
  acceptConfigurations_ = other.acceptConfigurations_;
  unaskedReplies_ = other.unaskedReplies_;
}

void DeviceTable::Clear() {
  std::lock_guard lock(mutex_);
  // Swapped out, so that the memory of a large search goes back too.
  std::vector<DeviceEntry>().swap(entries_);
  std::vector<bool>().swap(hasExtendedVersion_);
  std::vector<bool>().swap(hasConfiguration_);
  extendedVersionCount_ = 0;
  configuredCount_ = 0;
  decltype(readers_)().swap(readers_);
  decltype(rowsByFoldedSender_)().swap(rowsByFoldedSender_);
  decltype(rowsByMac_)().swap(rowsByMac_);
  acceptExtendedVersions_ = false;
  acceptConfigurations_ = false;
  unaskedReplies_ = 0;
}

void DeviceTable::AcceptExtendedVersions() {
  std::lock_guard lock(mutex_);
  acceptExtendedVersions_ = true;
}

void DeviceTable::AcceptConfigurations() {
  std::lock_guard lock(mutex_);
  acceptConfigurations_ = true;
}

void DeviceTable::AcceptNoReplies() {
  std::lock_guard lock(mutex_);
  acceptExtendedVersions_ = false;
  acceptConfigurations_ = false;
}

std::size_t DeviceTable::UnaskedReplies() const {
  std::lock_guard lock(mutex_);
  return unaskedReplies_;
}

std::vector<int> DeviceTable::RowsWithMac(std::string_view macText) const {
  std::lock_guard lock(mutex_);
  const auto found = rowsByMac_.find(std::string(macText));
  if (found == rowsByMac_.end()) return {};
  return std::vector<int>(found->second.begin(), found->second.end());
}

std::size_t DeviceTable::Count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

std::optional<int> DeviceTable::AppendIfNew(const DeviceEntry& entry, std::vector<int>* sharing,
                                            std::vector<int>* sameMac) {
  std::lock_guard lock(mutex_);
  if (sharing != nullptr) sharing->clear();
  if (sameMac != nullptr) sameMac->clear();
  // Rows are handed out as int, so the table stops growing at INT_MAX entries; the caller gets the
  // same nullopt as for a listed reader.
  if (entries_.size() >= static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int row = static_cast<int>(entries_.size());
  // emplace tests and registers in one step. It runs before the other indexes are touched, so a
  // reader already listed leaves the table unchanged.
  if (!readers_.emplace(KeyOf(entry.SenderIpText, entry.MacBytes), row).second) {
    return std::nullopt;
  }
  // operator[] creates an empty Rows for a new address or MAC. The new row is held back from both
  // until the end, so that empty() still tells whether another entry was there first.
  Rows& atAddress = rowsByFoldedSender_[FoldAsciiCase(entry.SenderIpText)];
  Rows& withMac =
      rowsByMac_[entry.MacText.empty() ? MacKey(entry.MacBytes) : entry.MacText];
  entries_.push_back(entry);
  DeviceEntry& added = entries_.back();
  // The response that created the entry counts as its first reply, though the decoder leaves the
  // count at 0.
  added.FirmwareReplies = std::max<std::uint32_t>(added.FirmwareReplies, 1);
  added.SharedAddress = !atAddress.empty();
  added.SharedMac = !withMac.empty();
  // One flag per entry, at the same position: ApplyReply and Unanswered index these vectors by
  // row.
  hasExtendedVersion_.push_back(false);
  hasConfiguration_.push_back(false);
  if (!atAddress.empty()) {
    // What came from this address may have come from either reader.
    ForgetReplies(added);
    // Entries marked before were told already, and replies to a shared
    // address are decoded into none of them: only the first needs it now.
    for (const int other : atAddress) {
      DeviceEntry& earlier = entries_[static_cast<std::size_t>(other)];
      // With row 0 alone at an address, adding row 1 there reports row 0 in *sharing; adding row 2
      // finds both marked and reports nothing.
      if (earlier.SharedAddress) continue;
      earlier.SharedAddress = true;
      ForgetReplies(earlier);
      if (sharing != nullptr) sharing->push_back(other);
    }
  }
  if (!withMac.empty()) {
    // This MAC was listed at another address (the same address and MAC is
    // one reader, turned away above).
    for (const int other : withMac) {
      DeviceEntry& earlier = entries_[static_cast<std::size_t>(other)];
      if (earlier.SharedMac) continue;
      earlier.SharedMac = true;
      if (sameMac != nullptr) sameMac->push_back(other);
    }
  }
  atAddress.push_back(row);
  withMac.push_back(row);
  return row;
}

DeviceTable::ReaderKey DeviceTable::KeyOf(std::string_view sender,
                                          const std::array<std::uint8_t, 6>& mac) {
  std::uint64_t value = 0;
  // First byte highest, so 00-1A-2B-3C-4D-5E becomes 0x001A2B3C4D5E; six bytes fit in 64 bits, and
  // different MACs give different numbers.
  for (const std::uint8_t b : mac) value = value << 8 | b;
  return {std::string(sender), value};
}

// Takes no lock, so the caller must hold mutex_. Testing the flag first keeps count equal to the
// number of set flags.
void DeviceTable::CountAnswered(const Rows& rows, std::vector<bool>& flags, std::size_t& count) {
  for (const int row : rows) {
    if (!flags[static_cast<std::size_t>(row)]) {
      flags[static_cast<std::size_t>(row)] = true;
      ++count;
    }
  }
}

// The common path of both reply kinds. accepting, answered and count refer to the table's own
// members: callers pass the references without reading them, and the values are used only here,
// under the lock. decode also runs under it and must not call the table's locking methods.
template <typename Decode>
std::optional<std::pair<int, DeviceEntry>> DeviceTable::ApplyReply(std::string_view sender,
                                                                   const bool& accepting,
                                                                   std::vector<bool>& answered,
                                                                   std::size_t& count,
                                                                   bool* repeated, Decode decode) {
  std::lock_guard lock(mutex_);
  if (repeated != nullptr) *repeated = false;
  // accepting is one of the table's flags, read here under its lock.
  if (!accepting) {
    ++unaskedReplies_;
    return std::nullopt;
  }
  const auto found = rowsByFoldedSender_.find(FoldAsciiCase(sender));
  if (found == rowsByFoldedSender_.end()) return std::nullopt;
  // Only when all rows at the address are answered is the reply a repeat. If row 0 answered alone
  // and row 3 joined the address later, the next reply still passes and counts row 3.
  if (std::all_of(found->second.begin(), found->second.end(),
                  [&](int row) { return answered[static_cast<std::size_t>(row)]; })) {
    if (repeated != nullptr) *repeated = true;
    return std::nullopt;
  }
  // Counting comes before the size test, so that readers at a shared address are not listed as
  // unanswered after a reply that is decoded into neither.
  CountAnswered(found->second, answered, count);
  if (found->second.size() != 1) return std::nullopt;
  const int row = found->second.front();
  DeviceEntry& entry = entries_[static_cast<std::size_t>(row)];
  decode(entry);
  return std::pair{row, entry};
}

std::optional<std::pair<int, DeviceEntry>> DeviceTable::ApplyExtendedVersion(
    std::string_view sender, Bytes datagram, bool* repeated) {
  return ApplyReply(sender, acceptExtendedVersions_, hasExtendedVersion_, extendedVersionCount_, repeated,
                    [&](DeviceEntry& entry) { DecodeExtendedVersion(entry, datagram); });
}

std::optional<std::pair<int, DeviceEntry>> DeviceTable::ApplyConfiguration(std::string_view sender,
                                                                           Bytes datagram,
                                                                           bool* repeated) {
  return ApplyReply(sender, acceptConfigurations_, hasConfiguration_, configuredCount_, repeated,
                    [&](DeviceEntry& entry) { DecodeConfigurationResponse(entry, datagram); });
}

std::size_t DeviceTable::ExtendedVersionCount() const {
  std::lock_guard lock(mutex_);
  return extendedVersionCount_;
}

std::size_t DeviceTable::ConfiguredCount() const {
  std::lock_guard lock(mutex_);
  return configuredCount_;
}

std::vector<std::string> DeviceTable::Unanswered(const std::vector<bool>& answered) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> addresses;
  // Readers sharing an address would list it more than once; the set lets only the first through,
  // and the vector keeps table order.
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (answered[i]) continue;
    if (seen.insert(entries_[i].SenderIpText).second) addresses.push_back(entries_[i].SenderIpText);
  }
  return addresses;
}

std::vector<std::string> DeviceTable::WithoutExtendedVersion() const {
  return Unanswered(hasExtendedVersion_);
}

std::vector<std::string> DeviceTable::WithoutConfiguration() const {
  return Unanswered(hasConfiguration_);
}

bool DeviceTable::Contains(std::string_view senderIpText) const {
  std::lock_guard lock(mutex_);
  // Dotted addresses have no letters: the folded lookup finds the exact one.
  const auto found = rowsByFoldedSender_.find(FoldAsciiCase(senderIpText));
  if (found == rowsByFoldedSender_.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(), [&](int row) {
    return entries_[static_cast<std::size_t>(row)].SenderIpText == senderIpText;
  });
}

bool DeviceTable::Contains(std::string_view senderIpText,
                           const std::array<std::uint8_t, 6>& mac) const {
  std::lock_guard lock(mutex_);
  return readers_.contains(KeyOf(senderIpText, mac));
}

bool DeviceTable::CountFirmwareReply(std::string_view senderIpText,
                                     const std::array<std::uint8_t, 6>& mac) {
  std::lock_guard lock(mutex_);
  const auto found = readers_.find(KeyOf(senderIpText, mac));
  if (found == readers_.end()) return false;
  std::uint32_t& replies = entries_[static_cast<std::size_t>(found->second)].FirmwareReplies;
  if (replies < UINT32_MAX) ++replies;
  return true;
}

void DeviceTable::MarkFoundByRange(const std::function<bool(const DeviceEntry&)>& foundByRange) {
  std::lock_guard lock(mutex_);
  // The callback runs with mutex_ held, so it must not call this table's locking methods:
  // std::mutex is not recursive.
  for (DeviceEntry& entry : entries_) entry.FoundByRange = foundByRange(entry);
}

std::size_t DeviceTable::FoundByRangeCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [](const DeviceEntry& e) { return e.FoundByRange; }));
}

bool DeviceTable::ListsEveryMac(std::span<const std::string> macTexts) const {
  std::lock_guard lock(mutex_);
  // An empty list gives true. Each text must match a key exactly, upper-case digits and dashes
  // included.
  return std::all_of(macTexts.begin(), macTexts.end(),
                     [this](const std::string& mac) { return rowsByMac_.contains(mac); });
}

std::optional<DeviceEntry> DeviceTable::At(int position) const {
  std::lock_guard lock(mutex_);
  // A position of -1, which ListFirstSelected returns when no row is selected, yields nullopt; the
  // sign is tested before the cast, which would turn it into a huge number.
  if (position < 0 || static_cast<std::size_t>(position) >= entries_.size()) return std::nullopt;
  return entries_[static_cast<std::size_t>(position)];
}

std::vector<DeviceEntry> DeviceTable::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<DeviceEntry> DeviceTable::TakeEntries() {
  std::vector<DeviceEntry> taken;
  {
    // The lock ends with this block because Clear() takes the same mutex itself. Swapping hands
    // over the entries without copying any strings; Clear() then resets the flags, counts and
    // indexes that still refer to them.
    std::lock_guard lock(mutex_);
    taken.swap(entries_);
  }
  Clear();
  return taken;
}

}  // namespace qm
