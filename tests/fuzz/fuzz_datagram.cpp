// libFuzzer target: one datagram as the receive worker gets it from a reader
// at 127.0.0.2, through the classification, the log text and every decoder.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/text.h"
#include "fuzz_checks.h"
#include "protocol/codec.h"
#include "protocol/device_table.h"

namespace {

using namespace qm;

// The documented table of kinds, written out independently of the codec.
DatagramKind ExpectedKind(Bytes d, bool listed) {
  // This length check must come before the switch, because a datagram of three bytes or fewer has
  // no d[3] to read.
  if (d.size() < 4) return DatagramKind::Raw;
  switch (d[3]) {
    case 0xF4:
      return DatagramKind::ExtendedVersionQueryEcho;
    case 0xF5:
      return DatagramKind::ExtendedVersion;
    case 0xF6:
      return DatagramKind::FirmwareQueryEcho;
    case 0xF7:
      // The one type where the kind depends on more than byte 3. A 30-byte F7 from an unlisted
      // reader is NewReader; at 29 or 31 bytes, or once listed, it is IgnoredFirmware.
      return d.size() == 30 && !listed ? DatagramKind::NewReader : DatagramKind::IgnoredFirmware;
    case 0xF8:
      return DatagramKind::ConfigurationQueryEcho;
    case 0xF9:
      return DatagramKind::Configuration;
    case 0xFB:
      return DatagramKind::SetConfigurationReply;
    case 0xFC:
      return DatagramKind::IpSetupEcho;
    default:
      return DatagramKind::Other;
  }
}

// Reads past the end count as zero, which is the value the decoders must give for fields a short
// datagram lacks. With 10 bytes, At(d, 24) is 0.
std::uint8_t At(Bytes d, std::size_t i) { return i < d.size() ? d[i] : 0; }

// Takes lowercase digits only, so LogText also fails if the hex text turns to uppercase.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Both values of the listed flag are tried on the same bytes, since the flag decides the kind of a
// 30-byte F7.
void Classification(Bytes d) {
  const auto type = MessageTypeOf(d);
  QM_FUZZ_CHECK(type.has_value() == (d.size() >= 4));
  if (type) QM_FUZZ_CHECK(*type == d[3]);
  QM_FUZZ_CHECK(ClassifyDatagram(d, true) == ExpectedKind(d, true));
  QM_FUZZ_CHECK(ClassifyDatagram(d, false) == ExpectedKind(d, false));
}

// Rebuilds each byte from its two digits: 0xF7 must read "f7", and 15 * 16 + 7 is 247. The size
// check comes first so that hex[2 * i + 1] stays in range.
void LogText(Bytes d) {
  const std::string hex = HexText(d);
  QM_FUZZ_CHECK(hex.size() == 2 * d.size());
  for (std::size_t i = 0; i < d.size(); ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    QM_FUZZ_CHECK(high >= 0 && low >= 0 && high * 16 + low == d[i]);
  }
  const std::string peer = PeerSuffix("127.0.0.2");
  QM_FUZZ_CHECK(DatagramLogText(d, peer) == hex + peer);
  QM_FUZZ_CHECK(DatagramLogText(d, kBroadcastSuffix) == hex + kBroadcastSuffix);
}

void Decoders(Bytes d) {
  DeviceEntry entry = DecodeFirmwareResponse(d, "127.0.0.2");
  QM_FUZZ_CHECK(qm::fuzz::IsUtf8(entry.IdText));
  QM_FUZZ_CHECK(entry.IdText.size() >= 2 && entry.IdText.size() <= 4);
  // No control character, C1 (C2 80-9F) included, reaches the text.
  for (std::size_t i = 0; i < entry.IdText.size(); ++i) {
    const auto b = static_cast<unsigned char>(entry.IdText[i]);
    QM_FUZZ_CHECK(b >= 0x20 && b != 0x7F);
    // The UTF-8 check above guarantees that a byte follows C2, so i + 1 is inside the text.
    if (b == 0xC2) QM_FUZZ_CHECK(static_cast<unsigned char>(entry.IdText[i + 1]) >= 0xA0);
  }
  QM_FUZZ_CHECK(entry.VersionText == std::to_string(At(d, 7)));
  QM_FUZZ_CHECK(entry.MacText.size() == 17);
  for (std::size_t i = 0; i < 6; ++i) QM_FUZZ_CHECK(entry.MacBytes[i] == At(d, 24 + i));
  // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
  QM_FUZZ_CHECK((entry.SenderBytes == Octets{127, 0, 0, 2}));
  QM_FUZZ_CHECK(entry.SenderIpText == "127.0.0.2");

  // The same entry goes on through the next two decoders, which fill in further fields from the
  // same bytes whatever their type byte says.
  DecodeConfigurationResponse(entry, d);
  for (std::size_t k = 0; k < 4; ++k) {
    QM_FUZZ_CHECK(entry.ConfigIpBytes[k] == At(d, 4 + k));
    QM_FUZZ_CHECK(entry.ConfigGatewayBytes[k] == At(d, 16 + k));
  }
  QM_FUZZ_CHECK(entry.ConfigIpText == DottedQuad(entry.ConfigIpBytes));
  QM_FUZZ_CHECK(entry.ConfigGatewayText == DottedQuad(entry.ConfigGatewayBytes));
  QM_FUZZ_CHECK(entry.ConfigSubnetBits == At(d, 10));
  // The record starts at datagram byte 4, so the subnet bits at byte 10 are also ConfigRecord[6].
  for (std::size_t i = 0; i < kConfigRecordLength; ++i) {
    QM_FUZZ_CHECK(entry.ConfigRecord[i] == At(d, 4 + i));
  }
  if (const auto modes = DecodeModeAddress(entry.ConfigIpBytes)) {
    QM_FUZZ_CHECK(modes->autoIp == entry.ConfigAutoIp && modes->dhcp == entry.ConfigDhcp &&
                  modes->bootP == entry.ConfigBootP);
    // Bits 3-7 of M carry nothing, so only the three mode bits come back.
    const Octets again = EncodeModeAddress(*modes);
    // A third byte of 0xFD must come back as 0x05.
    QM_FUZZ_CHECK(again[2] == (entry.ConfigIpBytes[2] & 0x07));
    QM_FUZZ_CHECK(DecodeModeAddress(again) == modes);
  }

  DecodeExtendedVersion(entry, d);
  QM_FUZZ_CHECK(entry.ExtendedVersionText.size() <= 17);
  for (std::size_t i = 0; i < entry.ExtendedVersionText.size(); ++i) {
    const char c = entry.ExtendedVersionText[i];
    QM_FUZZ_CHECK(c >= 0x20 && c <= 0x7E);
    // A zero byte ends the text, and so does the datagram's end, as At gives 0 there: 20 bytes
    // leave room for at most 4 characters.
    QM_FUZZ_CHECK(At(d, 16 + i) != 0);
  }
}

// The order of the calls is what is tested: a row is added, replies are refused, accepting is
// switched on, and then the same replies must count.
void Table(Bytes d) {
  DeviceTable table;
  const DeviceEntry entry = DecodeFirmwareResponse(d, "127.0.0.2");
  // Row 0 is still a filled optional, so the second test is true only when the repeated entry was
  // refused.
  QM_FUZZ_CHECK(table.AppendIfNew(entry) == 0 && !table.AppendIfNew(entry));
  // Before their queries are out, replies fill nothing and count nobody.
  QM_FUZZ_CHECK(!table.ApplyConfiguration("127.0.0.2", d) &&
                !table.ApplyExtendedVersion("127.0.0.2", d));
  QM_FUZZ_CHECK(table.ConfiguredCount() == 0 && table.ExtendedVersionCount() == 0);
  table.AcceptConfigurations();
  table.AcceptExtendedVersions();
  QM_FUZZ_CHECK(!table.ApplyConfiguration("127.0.0.3", d));
  const auto configured = table.ApplyConfiguration("127.0.0.2", d);
  QM_FUZZ_CHECK(configured && configured->first == 0 && table.ConfiguredCount() == 1);
  const auto extended = table.ApplyExtendedVersion("127.0.0.2", d);
  QM_FUZZ_CHECK(extended && extended->first == 0 && table.ExtendedVersionCount() == 1);
  // Compares the stored row with the returned copy, so an update that was returned but not stored
  // is caught.
  QM_FUZZ_CHECK(table.At(0)->ConfigIpText == configured->second.ConfigIpText);
  QM_FUZZ_CHECK(table.At(0)->ExtendedVersionText == extended->second.ExtendedVersionText);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes datagram(data, size);
  Classification(datagram);
  LogText(datagram);
  Decoders(datagram);
  Table(datagram);
  return 0;
}
