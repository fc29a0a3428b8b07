// The readers found by discovery: one DeviceEntry per reader (sender address
// and MAC address), and the decoders that fill entries from replies.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/text.h"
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
  // Another listed reader answers from the same address. Extended-version
  // and configuration replies name no MAC, so neither reader gets them.
  bool SharedAddress = false;
  // Its MAC address is also reported from another address (a clone, or a
  // host answering for the reader): which of them is the reader cannot be
  // told, so no change is sent to that MAC.
  bool SharedMac = false;
  // Firmware replies from this reader in this search, the first included.
  std::uint32_t FirmwareReplies = 0;
  // Found only by asking its address (the range search): it answered no
  // broadcast, so a broadcast keyed on its MAC would not reach it either.
  bool FoundByRange = false;
};

// How the reader was found: "range" (by asking its address alone) or
// "broadcast".
inline const char* FoundByText(const DeviceEntry& entry) {
  return entry.FoundByRange ? "range" : "broadcast";
}

// The reader has sent its configuration.
inline bool HasConfiguration(const DeviceEntry& entry) { return entry.ConfigSubnetBits >= 0; }
// "AutoIP/DHCP/BootP" as decoded, "" when none.
std::string ModesText(const DeviceEntry& entry);
// "address 10.0.0.9, subnet bits 24, gateway 10.0.0.1" ("(DHCP)" after a mode
// address), or "no configuration received".
std::string ConfigurationText(const DeviceEntry& entry);

// The MAC address bytes (24-29) of a FirmwareResponse; missing bytes read as 0.
std::array<std::uint8_t, 6> FirmwareMac(Bytes datagram);

// From a FirmwareResponse (only the first 30 bytes are read; missing bytes
// read as 0) and its sender's dotted address.
DeviceEntry DecodeFirmwareResponse(Bytes datagram, std::string_view sourceAddress);
// From a ConfigurationResponse of any length: bytes beyond its end read as 0.
void DecodeConfigurationResponse(DeviceEntry& entry, Bytes datagram);
// ExtendedVersionText from bytes 16 onward, up to the first zero byte or the
// end; bytes outside 0x20-0x7E become '.'.
void DecodeExtendedVersion(DeviceEntry& entry, Bytes datagram);

// The table, guarded by its own lock; readers take copies.
//
// A reader is its sender address together with its MAC address: two readers
// that answer from one address (a duplicate address on the network) are two
// entries, both marked SharedAddress. The replies that follow a
// FirmwareResponse carry no MAC, so a reply from a shared address is decoded
// into neither entry; it only counts both as answered.
class DeviceTable {
 public:
  DeviceTable() = default;
  // A snapshot: a copy of other as it is now, taken under its lock, that a
  // search filling other later leaves as it was.
  DeviceTable(const DeviceTable& other);
  DeviceTable& operator=(const DeviceTable&) = delete;

  void Clear();
  std::size_t Count() const;
  // Appends the entry when no entry has its SenderIpText (exact) and MAC;
  // returns the new row index, or nullopt when the reader is already listed.
  // When other entries answer from the same address (ignoring ASCII case),
  // all of them are marked SharedAddress and lose the extended version and
  // configuration they had; their rows go to *sharing, in table order.
  // Only the entries newly marked go to *sharing, so a thousand readers at
  // one address cost a thousand steps, not half a million.
  // When the MAC is also listed at another address, every entry with it is
  // marked SharedMac; the earlier ones newly marked go to *sameMac.
  std::optional<int> AppendIfNew(const DeviceEntry& entry, std::vector<int>* sharing = nullptr,
                                 std::vector<int>* sameMac = nullptr);
  // Extended-version and configuration replies count only once their query
  // is out: one that arrives before was not asked for (an earlier search's,
  // or forged) and must not stand in for the reader's real answer. Clear()
  // and AcceptNoReplies() close both again.
  void AcceptExtendedVersions();
  void AcceptConfigurations();
  void AcceptNoReplies();
  // The positions of the entries with this MAC (table form), in table order.
  std::vector<int> RowsWithMac(std::string_view macText) const;
  // Whether any entry has this SenderIpText (exact).
  bool Contains(std::string_view senderIpText) const;
  // Whether the reader of this SenderIpText (exact) and MAC is listed.
  bool Contains(std::string_view senderIpText, const std::array<std::uint8_t, 6>& mac) const;
  // The same, counting one more firmware reply from it when it is.
  bool CountFirmwareReply(std::string_view senderIpText, const std::array<std::uint8_t, 6>& mac);
  // How many entries are marked FoundByRange.
  std::size_t FoundByRangeCount() const;
  // Marks each entry for which foundByRange says so (and no other).
  void MarkFoundByRange(const std::function<bool(const DeviceEntry&)>& foundByRange);
  // Decodes a reply into the entry whose SenderIpText equals sender ignoring
  // case and counts that entry as answered; returns its position and the
  // entry as it is now, or nullopt when none matches or when the address is
  // shared (then every entry at it counts as answered, none is changed).
  // A reply from a sender whose entries have all answered already (an answer
  // to a repeated query) changes nothing; *repeated then becomes true.
  std::optional<std::pair<int, DeviceEntry>> ApplyExtendedVersion(std::string_view sender,
                                                                  Bytes datagram,
                                                                  bool* repeated = nullptr);
  std::optional<std::pair<int, DeviceEntry>> ApplyConfiguration(std::string_view sender,
                                                                Bytes datagram,
                                                                bool* repeated = nullptr);
  // Entries that have had an extended version, or a configuration, applied
  // (or a reply from their shared address).
  std::size_t ExtendedVersionCount() const;
  std::size_t ConfiguredCount() const;
  // Replies turned away because their query was not out yet.
  std::size_t UnaskedReplies() const;
  // The addresses of the entries that have not had an extended version, or
  // a configuration, applied: each address once, in table order.
  std::vector<std::string> WithoutExtendedVersion() const;
  std::vector<std::string> WithoutConfiguration() const;
  // Whether every one of these MAC addresses (table form, 00-1A-2B-3C-4D-5E)
  // is listed.
  bool ListsEveryMac(std::span<const std::string> macTexts) const;
  std::optional<DeviceEntry> At(int position) const;
  // Every entry, in table order.
  std::vector<DeviceEntry> Entries() const;
  // The same, moved out: the table is left empty (as Clear leaves it),
  // for a caller that keeps the readers itself and needs no second copy.
  std::vector<DeviceEntry> TakeEntries();

 private:
  // The rows at one address, or with one MAC: nearly always one, kept
  // without an allocation of its own (a /16 of readers is 65,536 of each).
  class Rows {
   public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    int front() const { return size_ == 1 ? one_ : many_.front(); }
    void push_back(int row) {
      if (size_ == 0) {
        one_ = row;
      } else {
        if (size_ == 1) many_.push_back(one_);
        many_.push_back(row);
      }
      ++size_;
    }
    const int* begin() const { return size_ == 1 ? &one_ : many_.data(); }
    const int* end() const { return begin() + size_; }

   private:
    int one_ = -1;
    std::size_t size_ = 0;
    std::vector<int> many_;  // every row once there are two or more
  };
  // A reader: its exact sender text (short enough to stay inside the
  // string) and its MAC as a number.
  using ReaderKey = std::pair<std::string, std::uint64_t>;
  struct ReaderKeyHash {
    std::size_t operator()(const ReaderKey& key) const {
      return std::hash<std::string>()(key.first) ^ (std::hash<std::uint64_t>()(key.second) * 31);
    }
  };
  static ReaderKey KeyOf(std::string_view sender, const std::array<std::uint8_t, 6>& mac);

  // A reply's lookup and count, and its decode where one entry answers
  // from the sender.
  template <typename Decode>
  std::optional<std::pair<int, DeviceEntry>> ApplyReply(std::string_view sender, const bool& accepting,
                                                        std::vector<bool>& answered,
                                                        std::size_t& count, bool* repeated,
                                                        Decode decode);
  // Marks every entry in rows answered in flags, counting each once.
  static void CountAnswered(const Rows& rows, std::vector<bool>& flags, std::size_t& count);
  std::vector<std::string> Unanswered(const std::vector<bool>& answered) const;

  mutable std::mutex mutex_;
  std::vector<DeviceEntry> entries_;
  std::vector<bool> hasExtendedVersion_;  // by position
  std::vector<bool> hasConfiguration_;    // by position
  std::size_t extendedVersionCount_ = 0;
  std::size_t configuredCount_ = 0;
  // SenderIpText + MAC of every entry, for AppendIfNew, and its row.
  std::unordered_map<ReaderKey, int, ReaderKeyHash> readers_;
  // ASCII-lower-cased SenderIpText -> the positions with it, for the replies
  std::unordered_map<std::string, Rows> rowsByFoldedSender_;
  // MacText -> the positions with it
  std::unordered_map<std::string, Rows> rowsByMac_;
  bool acceptExtendedVersions_ = false;
  bool acceptConfigurations_ = false;
  std::size_t unaskedReplies_ = 0;
};

}  // namespace qm
