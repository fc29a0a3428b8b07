// libFuzzer target: the new-parameter validation on any field texts, ticks
// and lookup results, checked against the field parsers it is built on,
// and the address checks that follow it.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "engine/address_checks.h"
#include "engine/parsers.h"
#include "engine/validation.h"
#include "gui/data/set_checks.h"
#include "base/text.h"

namespace {

using namespace qm;

bool ParsesAsQuad(const std::string& text, Octets& octets) {
  return ParseDottedQuad(text, &octets[0], &octets[1], &octets[2], &octets[3]) == 0;
}

// Splits at '\n' into at most `count` lines; the last one keeps the rest.
std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::vector<std::string> lines;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t pos = 0;
  while (lines.size() + 1 < count) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) break;
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  lines.emplace_back(text.substr(pos));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Input: lines in the order the checks read them, so that seeds are plain
  // text. Lines: ticks (letters a, d, b, c for AutoIP, DHCP, BootP, Clear
  // Gateway), IP, gateway, subnet bits, then the lookups: adapter address,
  // selected row, device (any text: present), adapter address again (the rest
  // of the input). A lookup whose line is missing found nothing.
  const std::vector<std::string> lines = Lines(data, size, 8);
  auto line = [&](std::size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  SetInputs in;
  const std::string ticks = line(0);
  in.autoIp = ticks.find('a') != std::string::npos;
  in.dhcp = ticks.find('d') != std::string::npos;
  in.bootP = ticks.find('b') != std::string::npos;
  in.clearGateway = ticks.find('c') != std::string::npos;
  in.ip = line(1);
  in.gateway = line(2);
  in.subnetBits = line(3);
  if (lines.size() > 4) in.adapterAddress = lines[4];
  if (lines.size() > 5) {
    const long row = std::strtol(lines[5].c_str(), nullptr, 10);
    in.selectedRow = static_cast<int>(std::clamp<long>(row, INT_MIN, INT_MAX));
  }
  if (lines.size() > 6) in.device = DeviceEntry{};
  if (lines.size() > 7) in.adapterAddressAgain = lines[7];

  NewNetworkParameters out;
  const int failure = CheckSetInputs(in, out);
  QM_FUZZ_CHECK(failure >= 0 && failure <= 10);
  if (failure != 0) {
    const ValidationMessage message = SetFailureMessage(failure);
    QM_FUZZ_CHECK(*message.text != '\0' && *message.caption != '\0');
    return 0;
  }

  QM_FUZZ_CHECK(in.adapterAddress && in.selectedRow && *in.selectedRow >= 0 && in.device);
  QM_FUZZ_CHECK(in.adapterAddressAgain);
  QM_FUZZ_CHECK(out.LocalAddressText == CutUtf8(*in.adapterAddressAgain, 19));
  QM_FUZZ_CHECK(out.LocalAddressText.size() <= 19);

  const bool mode = in.autoIp || in.dhcp || in.bootP;
  if (mode) {
    QM_FUZZ_CHECK(in.ip.empty());
    QM_FUZZ_CHECK(out.AddressBytes == EncodeModeAddress({in.autoIp, in.dhcp, in.bootP}));
    QM_FUZZ_CHECK(!out.Summary.empty());
  } else {
    Octets parsed{};
    QM_FUZZ_CHECK(ParsesAsQuad(in.ip, parsed) && parsed == out.AddressBytes);
    QM_FUZZ_CHECK(out.Summary == in.ip);
  }

  QM_FUZZ_CHECK(out.GatewayGiven == (in.clearGateway || !in.gateway.empty()));
  if (in.clearGateway || in.gateway.empty()) {
    QM_FUZZ_CHECK((out.GatewayBytes == Octets{0, 0, 0, 0}));
  } else {
    Octets parsed{};
    QM_FUZZ_CHECK(ParsesAsQuad(in.gateway, parsed) && parsed == out.GatewayBytes);
  }

  QM_FUZZ_CHECK(out.SubnetGiven == !in.subnetBits.empty());
  QM_FUZZ_CHECK(out.SubnetBits == 0 || (out.SubnetBits >= 8 && out.SubnetBits <= 32));
  if (out.SubnetGiven) {
    std::uint8_t bits = 0;
    QM_FUZZ_CHECK(ParseOctet(in.subnetBits, &bits) == 0 && bits == out.SubnetBits);
  }

  // The address checks that follow: the automatic modes are never
  // questioned, and every question says why.
  QM_FUZZ_CHECK(out.Automatic == mode);
  const std::vector<AddressQuestion> questions =
      QuestionReaddressing(ReaddressRequestOf(out), out.TargetDevice, {});
  QM_FUZZ_CHECK(!mode || questions.empty());
  for (const AddressQuestion& q : questions) QM_FUZZ_CHECK(!q.text.empty());
  return 0;
}
