// libFuzzer target: a stream of datagrams from several senders handled the
// way the receive worker handles them, against a plain model of the table:
// one row per sender text and MAC, replies found ignoring ASCII case and
// decoded only where one row answers from the sender.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_checks.h"
#include "protocol/codec.h"
#include "protocol/device_table.h"

namespace {

using namespace qm;

std::string Fold(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Input: records of [s][sender][n][n datagram bytes]. s below 0x80 is the
// length of a sender text that follows; from 0x80 it picks one of a few fixed
// senders, so that replies often find earlier rows.
class Records {
 public:
  Records(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Next(std::string& sender, std::vector<std::uint8_t>& datagram) {
    static const char* const kSenders[] = {"127.0.0.2", "127.0.0.3", "10.0.0.5", "Reader-A",
                                           "reader-a",  "READER-A",  "",         "127.0.0.02"};
    if (pos_ >= size_) return false;
    const std::uint8_t s = data_[pos_++];
    if (s >= 0x80) {
      sender = kSenders[s & 7];
    } else {
      sender = Take(s);
    }
    const std::size_t n = pos_ < size_ ? data_[pos_++] : 0;
    const std::string bytes = Take(n);
    datagram.assign(bytes.begin(), bytes.end());
    return true;
  }

 private:
  std::string Take(std::size_t n) {
    n = std::min(n, size_ - pos_);
    std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
  }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

struct Model {
  std::vector<std::string> senders;                                      // by row
  std::set<std::pair<std::string, std::array<std::uint8_t, 6>>> listed;  // sender, MAC
  std::map<std::string, std::vector<int>> rowsByFold;                    // folded sender -> rows
  std::vector<bool> extended, configured;
  std::size_t extendedCount = 0, configuredCount = 0;

  // Counts every row at the sender as answered; the row a reply decodes
  // into, or -1 when none or several answer from there.
  int Answer(const std::string& sender, std::vector<bool>& flags, std::size_t& count) {
    const auto found = rowsByFold.find(Fold(sender));
    if (found == rowsByFold.end()) return -1;
    // An answer to a repeated query, from readers that all answered before,
    // changes nothing.
    if (std::all_of(found->second.begin(), found->second.end(),
                    [&](int row) { return flags[static_cast<std::size_t>(row)]; })) {
      return -1;
    }
    for (const int row : found->second) {
      if (!flags[static_cast<std::size_t>(row)]) {
        flags[static_cast<std::size_t>(row)] = true;
        ++count;
      }
    }
    return found->second.size() == 1 ? found->second.front() : -1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Records records(data, size);
  DeviceTable table;
  // Both queries are out: their replies count.
  table.AcceptExtendedVersions();
  table.AcceptConfigurations();
  Model model;
  // MAC -> the rows with it.
  std::map<std::array<std::uint8_t, 6>, std::vector<int>> rowsByMac;
  std::string sender;
  std::vector<std::uint8_t> bytes;
  while (records.Next(sender, bytes)) {
    const Bytes datagram(bytes);

    const auto mac = FirmwareMac(datagram);
    const bool listed = model.listed.contains({sender, mac});
    QM_FUZZ_CHECK(table.Contains(sender, mac) == listed);

    switch (ClassifyDatagram(datagram, listed)) {
      case DatagramKind::NewReader: {
        const DeviceEntry entry = DecodeFirmwareResponse(datagram, sender);
        QM_FUZZ_CHECK(fuzz::IsUtf8(entry.IdText));
        QM_FUZZ_CHECK(entry.MacBytes == mac);
        std::vector<int> sharing;
        const auto row = table.AppendIfNew(entry, &sharing);
        QM_FUZZ_CHECK(row && *row == static_cast<int>(model.senders.size()));
        std::vector<int>& atAddress = model.rowsByFold[Fold(sender)];
        // Only the earlier reader newly marked is named: the first at the address.
        QM_FUZZ_CHECK(sharing == (atAddress.size() == 1 ? atAddress : std::vector<int>{}));
        atAddress.push_back(*row);
        // Every reader at a shared address is marked and shows no reply.
        for (const int r : atAddress) {
          const auto stored = table.At(r);
          QM_FUZZ_CHECK(stored && stored->SharedAddress == (atAddress.size() > 1));
          if (atAddress.size() > 1) {
            QM_FUZZ_CHECK(!HasConfiguration(*stored) && stored->ExtendedVersionText.empty());
          }
        }
        // Every reader whose MAC is listed at another address too is marked.
        std::vector<int>& withMac = rowsByMac[mac];
        withMac.push_back(*row);
        for (const int r : withMac) {
          QM_FUZZ_CHECK(table.At(r)->SharedMac == (withMac.size() > 1));
        }
        model.senders.push_back(sender);
        model.listed.insert({sender, mac});
        model.extended.push_back(false);
        model.configured.push_back(false);
        QM_FUZZ_CHECK(!table.AppendIfNew(entry));
        break;
      }
      case DatagramKind::ExtendedVersion: {
        if (datagram.size() != kExtendedVersionResponseLength) break;
        const auto updated = table.ApplyExtendedVersion(sender, datagram);
        const int expectedRow = model.Answer(sender, model.extended, model.extendedCount);
        QM_FUZZ_CHECK(updated.has_value() == (expectedRow >= 0));
        if (!updated) break;
        QM_FUZZ_CHECK(updated->first == expectedRow);
        QM_FUZZ_CHECK(updated->second.ExtendedVersionText.size() <= 17);
        break;
      }
      case DatagramKind::Configuration: {
        const auto updated = table.ApplyConfiguration(sender, datagram);
        const int expectedRow = model.Answer(sender, model.configured, model.configuredCount);
        QM_FUZZ_CHECK(updated.has_value() == (expectedRow >= 0));
        if (!updated) break;
        QM_FUZZ_CHECK(updated->first == expectedRow);
        QM_FUZZ_CHECK(updated->second.ConfigSubnetBits >= 0 &&
                      updated->second.ConfigSubnetBits <= 255);
        break;
      }
      default:
        break;
    }
    QM_FUZZ_CHECK(table.Count() == model.senders.size());
    QM_FUZZ_CHECK(table.ExtendedVersionCount() == model.extendedCount);
    QM_FUZZ_CHECK(table.ConfiguredCount() == model.configuredCount);
  }
  for (std::size_t row = 0; row < model.senders.size(); ++row) {
    const auto entry = table.At(static_cast<int>(row));
    QM_FUZZ_CHECK(entry && entry->SenderIpText == model.senders[row]);
  }
  QM_FUZZ_CHECK(!table.At(-1) && !table.At(static_cast<int>(model.senders.size())));
  table.Clear();
  QM_FUZZ_CHECK(table.Count() == 0 && table.ConfiguredCount() == 0);
  return 0;
}
