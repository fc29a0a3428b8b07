/*
 * Finds the reasons to question a new address for a reader and words them for the user, without
 * sending or changing anything. ReaddressRequestOf reduces validated parameters to a request, and
 * QuestionReaddressing tests that request against its own subnet, its gateway, the listed readers
 * and the other planned rows. These tests are independent, so one request can collect several
 * questions. The subnet arithmetic works on 32-bit numbers with the first octet on top, and the
 * results go back to dotted text for the messages.
 */
#include "engine/address_checks.h"

#include "base/text.h"

namespace qm {
namespace {

std::uint32_t ToNumber(const Octets& o) {
  return (std::uint32_t{o[0]} << 24) | (std::uint32_t{o[1]} << 16) | (std::uint32_t{o[2]} << 8) |
         std::uint32_t{o[3]};
}

Octets ToOctets(std::uint32_t n) {
  return {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
          static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
}

std::string Quad(std::uint32_t n) { return DottedQuad(ToOctets(n)); }

// The prefix length the reader uses: 0 asks for the address class's
// (A, B or C); nullopt for a class without one.
std::optional<int> PrefixLength(std::uint8_t subnetBits, std::uint32_t address) {
  if (subnetBits != 0) return subnetBits > 32 ? 32 : subnetBits;
  const std::uint32_t first = address >> 24;
  if (first < 128) return 8;
  if (first < 192) return 16;
  if (first < 224) return 24;
  return std::nullopt;
}

// Prefix 0 is handled apart because shifting a 32-bit value by 32 is undefined. Prefix 24 gives
// 0xFFFFFF00.
std::uint32_t MaskOf(int prefix) {
  return prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
}

// Why no host can have this address, or "" when one can.
std::string NoHostReason(std::uint32_t address) {
  const std::string quad = Quad(address);
  // This test must precede the reserved range, which would also match a first octet of 255 and
  // give the wrong reason.
  if (address == 0xFFFFFFFF) {
    return quad + " is the broadcast address of every network, which no host can have";
  }
  const std::uint32_t first = address >> 24;
  if (first >= 224 && first <= 239) {
    return quad + " is a multicast address (224.0.0.0 to 239.255.255.255), which no host can have";
  }
  if (first >= 240) {
    return quad + " is a reserved address (240.0.0.0 to 255.255.255.254), which no host can have";
  }
  if (first == 0) {
    // The reader takes 0.0.M.0 as a choice of automatic modes.
    return quad +
           " is in 0.0.0.0/8, which no host can have; the reader reads 0.0.M.0 as automatic "
           "modes, which AutoIP, DHCP and BootP choose";
  }
  return {};
}

}  // namespace

ReaddressRequest ReaddressRequestOf(const NewNetworkParameters& params) {
  ReaddressRequest request;
  request.address = params.AddressBytes;
  request.automatic = params.Automatic;
  // In the other form both fields stay nullopt, meaning the reader keeps its own values.
  // gatewayKept stays false, since a gateway copied here comes from the parameters.
  if (IsUnicast(params)) {
    request.subnetBits = params.SubnetBits;
    request.gateway = params.GatewayBytes;
  }
  return request;
}

std::optional<DeviceEntry> ReaderUsingAddress(const Octets& address, const DeviceEntry& target,
                                              std::span<const DeviceEntry> readers) {
  // A mode address selects automatic modes and is no static address, so several readers may share
  // it without a clash.
  if (DecodeModeAddress(address)) return std::nullopt;
  const std::string text = DottedQuad(address);
  for (const DeviceEntry& reader : readers) {
    // The target is recognised by MAC and sender address together; an entry that matches in only
    // one of them counts as another reader.
    if (reader.MacText == target.MacText && reader.SenderIpText == target.SenderIpText) continue;
    const bool configured = HasConfiguration(reader) && !DecodeModeAddress(reader.ConfigIpBytes) &&
                            reader.ConfigIpBytes == address;
    // A reader can answer from one address while it is configured with another, and either one
    // clashes. The first match in list order is returned.
    if (reader.SenderIpText == text || configured) return reader;
  }
  return std::nullopt;
}

std::vector<AddressQuestion> QuestionReaddressing(const ReaddressRequest& request,
                                                  const DeviceEntry& target,
                                                  std::span<const DeviceEntry> readers,
                                                  std::span<const PlannedAddress> planned) {
  std::vector<AddressQuestion> questions;
  // The automatic modes leave the address to the network.
  if (request.automatic) return questions;
  const std::uint32_t address = ToNumber(request.address);
  const std::string quad = Quad(address);

  if (std::string reason = NoHostReason(address); !reason.empty()) {
    questions.push_back({AddressProblem::NoHostAddress, std::move(reason), std::nullopt, 0});
  } else if (request.subnetBits && *request.subnetBits >= 8 && *request.subnetBits <= 31) {
    const std::uint32_t mask = MaskOf(*request.subnetBits);
    const std::uint32_t network = address & mask;
    const std::string subnet = Quad(network) + "/" + std::to_string(*request.subnetBits);
    if (address == network) {
      questions.push_back({AddressProblem::NetworkAddress,
                           quad + " is the network address of its subnet " + subnet +
                               ", which no host can have",
                           std::nullopt, 0});
    } else if (address == (network | ~mask)) {
      questions.push_back({AddressProblem::SubnetBroadcast,
                           quad + " is the broadcast address of its subnet " + subnet +
                               ", which no host can have",
                           std::nullopt, 0});
    }
  }

  if (request.gateway && *request.gateway != Octets{0, 0, 0, 0}) {
    const std::uint32_t gateway = ToNumber(*request.gateway);
    const std::string which = "the gateway " + Quad(gateway) +
                              (request.gatewayKept ? ", which the reader keeps," : "");
    const std::optional<int> prefix =
        PrefixLength(request.subnetBits.value_or(0), address);
    // Equality has its own test because an address always lies in its own subnet, so the
    // comparison below would let it pass.
    if (gateway == address) {
      questions.push_back({AddressProblem::GatewayIsAddress,
                           which + " is the new address itself", std::nullopt, 0});
    } else if (prefix && (gateway & MaskOf(*prefix)) != (address & MaskOf(*prefix))) {
      std::string subnet = Quad(address & MaskOf(*prefix)) + "/" + std::to_string(*prefix);
      if (request.subnetBits.value_or(0) == 0) subnet += " (the address class's, for 0 subnet bits)";
      questions.push_back({AddressProblem::GatewayOutside,
                           which + " is outside the subnet " + subnet + " of address " + quad +
                               ", so the reader could not reach it",
                           std::nullopt, 0});
    }
  }

  if (auto other = ReaderUsingAddress(request.address, target, readers)) {
    // The text is built first because it reads strings of other, which is then moved into the
    // question.
    std::string text = "reader " + other->MacText + " (" + other->SenderIpText +
                       ") already uses address " + quad +
                       "; two readers with one address cannot be told apart";
    questions.push_back({AddressProblem::InUseByReader, std::move(text), std::move(other), 0});
  }
  // Only the first row with the same address is reported. planned must leave out the row being
  // checked, or that row would match itself.
  for (const PlannedAddress& row : planned) {
    if (row.address != request.address) continue;
    questions.push_back({AddressProblem::InUseByRow,
                         "line " + std::to_string(row.line) + " gives address " + quad +
                             " too; two readers with one address cannot be told apart",
                         std::nullopt, row.line});
    break;
  }
  return questions;
}

}  // namespace qm
