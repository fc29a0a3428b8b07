// Feeds arbitrary bytes to every datagram decoder, to the field parsers and to
// the new-parameter validation. None of them may crash, read out of bounds or
// produce text that is not UTF-8 where the window shows it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "params/parsers.h"
#include "params/validation.h"
#include "protocol/codec.h"
#include "protocol/device_table.h"

namespace {

using namespace qm;

// A table decoder's text reaches the window: it must always be valid UTF-8.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    // The lead byte gives the sequence length. A stray continuation byte such as 0x80, and the
    // leads C0, C1 and F5 upward, give 0 and are rejected.
    std::size_t n = b < 0x80                   ? 1
                    : (b >= 0xC2 && b <= 0xDF) ? 2
                    : (b >= 0xE0 && b <= 0xEF) ? 3
                    : (b >= 0xF0 && b <= 0xF4) ? 4
                                               : 0;
    // Keeps the inner loop inside the text: one that ends in E2 82 needs three bytes, has two, and
    // fails here.
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// Calls abort() directly, so a broken rule stops the run even where NDEBUG removes assert().
void Check(bool condition) {
  if (!condition) std::abort();
}

// Runs once with a fixed address and once with a carved sender, so nothing here may rely on the
// sender being a dotted quad.
void Datagrams(Bytes datagram, const std::string& sender) {
  const auto type = MessageTypeOf(datagram);
  Check(type.has_value() == (datagram.size() >= 4));
  const DatagramKind listed = ClassifyDatagram(datagram, true);
  const DatagramKind unlisted = ClassifyDatagram(datagram, false);
  Check(listed != DatagramKind::NewReader);
  // Being listed may change the kind only by taking NewReader away; for other datagrams both calls
  // must agree.
  Check((listed == unlisted) || unlisted == DatagramKind::NewReader);

  Check(HexText(datagram).size() == 2 * datagram.size());
  // The results are dropped: these two calls only have to survive any bytes and any sender text.
  DatagramLogText(datagram, PeerSuffix(sender));
  DatagramLogText(datagram, kBroadcastSuffix);

  DeviceEntry entry = DecodeFirmwareResponse(datagram, sender);
  Check(IsUtf8(entry.IdText) && entry.MacText.size() == 17);
  DecodeConfigurationResponse(entry, datagram);
  Check(entry.ConfigSubnetBits >= 0 && entry.ConfigSubnetBits <= 255);
  DecodeExtendedVersion(entry, datagram);
  Check(entry.ExtendedVersionText.size() <= 17);

  // Takes the first four bytes as an address whatever the datagram's type, so short inputs reach
  // the mode decoder too.
  if (datagram.size() >= 4) {
    const Octets address = {datagram[0], datagram[1], datagram[2], datagram[3]};
    if (const auto modes = DecodeModeAddress(address)) {
      // Compares the modes and not the address bytes, because encoding does not restore the unused
      // bits of the third byte.
      Check(DecodeModeAddress(EncodeModeAddress(*modes)) == modes);
    }
  }

  DeviceTable table;
  const auto row = table.AppendIfNew(entry);
  Check(row == 0 && !table.AppendIfNew(entry));
  const auto configured = table.ApplyConfiguration(sender, datagram);
  Check(configured && configured->first == 0 && table.ConfiguredCount() == 1);
  const auto extended = table.ApplyExtendedVersion(sender, datagram);
  Check(extended && extended->first == 0 && table.ExtendedVersionCount() == 1);
}

void Texts(const std::string& text) {
  long value = 0;
  const int decimal = ParseDecimal(text, value);
  Check(decimal >= -1 && decimal <= 1);
  std::uint8_t octet = 0;
  const int octetResult = ParseOctet(text, &octet);
  Check(octetResult >= -1 && octetResult <= 3);
  std::uint8_t o[4] = {};
  const int quad = ParseDottedQuad(text, &o[0], &o[1], &o[2], &o[3]);
  Check(quad >= 0 && quad <= 5);
  // A null output must give -1 whatever the text, a result kept apart from the 0 to 5 of the call
  // above.
  Check(ParseDottedQuad(text, &o[0], nullptr, &o[2], &o[3]) == -1);
}

void Validation(FuzzedDataProvider& fdp) {
  ValidationInputs in;
  // The low four bits choose which lookups found something: 0x05 sets the adapter address and the
  // device, and leaves the selected row and the second address empty. The order of the Consume
  // calls fixes what a saved input means, so reordering them changes what the existing corpus
  // tests.
  const std::uint8_t present = fdp.ConsumeIntegral<std::uint8_t>();
  if (present & 0x01) in.adapterAddress = fdp.ConsumeRandomLengthString(40);
  // Any int can come out, negative rows included.
  if (present & 0x02) in.selectedRow = fdp.ConsumeIntegral<int>();
  if (present & 0x04) in.device = DeviceEntry{};
  if (present & 0x08) in.adapterAddressAgain = fdp.ConsumeRandomLengthString(40);
  in.autoIp = fdp.ConsumeBool();
  in.dhcp = fdp.ConsumeBool();
  in.bootP = fdp.ConsumeBool();
  in.clearGateway = fdp.ConsumeBool();
  in.ip = fdp.ConsumeRandomLengthString(64);
  in.gateway = fdp.ConsumeRandomLengthString(64);
  in.subnetBits = fdp.ConsumeRandomLengthString(16);
  NewNetworkParameters out;
  const int failure = ValidateNewNetworkParameters(in, out);
  // 0 is success and 1 to 10 name a failure, each of which needs a message that is not empty.
  Check(failure >= 0 && failure <= 10);
  if (failure == 0) {
    Check(out.LocalAddressText.size() <= 19);
    Check(out.SubnetBits == 0 || (out.SubnetBits >= 8 && out.SubnetBits <= 32));
    // Clearing the gateway counts as giving one, even with the field left empty.
    Check(out.GatewayGiven == (in.clearGateway || !in.gateway.empty()));
    Check(out.SubnetGiven == !in.subnetBits.empty());
  } else {
    Check(*ValidationFailureMessage(failure).text != '\0');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes whole(data, size);
  // The explicit size keeps zero bytes in the text instead of ending it at the first one.
  const std::string asText(reinterpret_cast<const char*>(data), size);

  // The input as one datagram, and as text for every parser.
  Datagrams(whole, "127.0.0.2");
  Texts(asText);

  // Then carved: a sender text, a datagram and validation inputs.
  FuzzedDataProvider fdp(data, size);
  const std::string sender = fdp.ConsumeRandomLengthString(24);
  // If fewer bytes remain than the length drawn, ConsumeBytes returns just those, so the datagram
  // may be shorter or empty.
  const std::vector<std::uint8_t> datagram = fdp.ConsumeBytes<std::uint8_t>(
      fdp.ConsumeIntegralInRange<std::size_t>(0, kReceiveBufferSize));
  Datagrams(datagram, sender);
  // Validation gets what is left. With nothing left the provider gives zeros and empty strings, so
  // every lookup is missing.
  Validation(fdp);
  return 0;
}
