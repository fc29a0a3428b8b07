/*
 * Turns the typed fields and tick boxes into the record to send, checking address, then gateway,
 * then subnet bits, and stopping at the first failure. The number returned then selects the text
 * and caption in ValidationFailureMessage. After a failure the record is only partly filled and
 * must not be sent.
 */
#include "engine/validation.h"

#include <utility>

#include "engine/parsers.h"
#include "base/text.h"

namespace qm {
namespace {

bool ParseQuad(const std::string& text, Octets& octets) {
  // Parsed into a local first, so a failed parse leaves the caller's octets as they were.
  Octets parsed{};
  if (ParseDottedQuad(text, &parsed[0], &parsed[1], &parsed[2], &parsed[3]) != 0) return false;
  octets = parsed;
  return true;
}

}  // namespace

ValidationMessage ValidationFailureMessage(int failure) {
  static constexpr const char* kParameters = "Network Parameters";
  static constexpr const char* kInvalidAddress = "The IP Address is not valid";
  switch (failure) {
    case 4:
      return {"An IP Address cannot be specified if 'DHCP', 'BootP', or 'AutoIP' is selected",
              kParameters};
    case 5:
      return {"An IP Address must be specified if 'DHCP', 'BootP', or 'AutoIP' are not selected",
              kParameters};
    case 6:
      return {kInvalidAddress, kParameters};
    case 7:
      return {"'Clear Gateway' and a Gateway address can not be specified at the same time",
              kParameters};
    case 8:
      return {kInvalidAddress, kParameters};
    case 9:
      return {"The number of Subnet Bits is not valid", kParameters};
    default:
      return {"", ""};
  }
}

int ValidateNewNetworkParameters(const ValidationInputs& in, NewNetworkParameters& out) {
  out = NewNetworkParameters{};

  out.LocalAddressText = AdapterAddressText(in.adapterAddress);
  out.TargetDevice = in.device;

  if (in.autoIp || in.dhcp || in.bootP) {
    if (!in.ip.empty()) return 4;
    out.AddressBytes = EncodeModeAddress({in.autoIp, in.dhcp, in.bootP});
    out.Automatic = true;
    // Several modes may be ticked together: DHCP with BootP gives the summary "DHCP/BootP".
    for (const auto& [ticked, name] : {std::pair{in.autoIp, "AutoIP"}, std::pair{in.dhcp, "DHCP"},
                                       std::pair{in.bootP, "BootP"}}) {
      if (!ticked) continue;
      if (!out.Summary.empty()) out.Summary += '/';
      out.Summary += name;
    }
  } else {
    if (in.ip.empty()) return 5;
    if (!ParseQuad(in.ip, out.AddressBytes)) return 6;
    out.Summary = in.ip;  // as typed, not normalised
  }

  if (in.clearGateway) {
    if (!in.gateway.empty()) return 7;
    out.GatewayBytes = {0, 0, 0, 0};
    out.GatewayGiven = true;
  } else if (in.gateway.empty()) {
    out.GatewayBytes = {0, 0, 0, 0};
    out.GatewayGiven = false;
  } else {
    if (!ParseQuad(in.gateway, out.GatewayBytes)) return 8;
    out.GatewayGiven = true;
  }

  if (in.subnetBits.empty()) {
    out.SubnetBits = 0;
    out.SubnetGiven = false;
  } else {
    // Accepts 0 and 8 to 32: "24" is stored, while "5" and "33" return 9. A typed 0 still sets
    // SubnetGiven, unlike an empty field, so it selects the unicast form.
    std::uint8_t bits = 0;
    if (ParseOctet(in.subnetBits, &bits) != 0) return 9;
    // 0 asks for the standard mask of the address class.
    if ((bits >= 1 && bits <= 7) || bits > 32) return 9;
    out.SubnetBits = bits;
    out.SubnetGiven = true;
  }

  return 0;
}

std::string AdapterAddressText(std::string_view address) {
  return std::string(CutUtf8(address, kMaxAdapterAddressBytes));
}

}  // namespace qm
