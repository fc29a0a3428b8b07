// The checks a re-addressing request gets after the field validation: the
// requests that would leave a reader unreachable, or two readers on one
// address. Pure: both front ends decide what to do with the answer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/codec.h"
#include "engine/validation.h"
#include "protocol/device_table.h"

namespace qm {

// What the reader would hold after the request, as far as the request says.
struct ReaddressRequest {
  Octets address{};
  bool automatic = false;  // AutoIP/DHCP/BootP chosen with the ticks, not a typed address
  // Sent with the request (the unicast form), nullopt when the reader keeps
  // its own. 0 subnet bits ask for the address class's mask; gateway
  // 0.0.0.0 is none.
  std::optional<std::uint8_t> subnetBits;
  std::optional<Octets> gateway;
  bool gatewayKept = false;  // the gateway is the reader's own, not one the user gave
};

// A new static address another row of the same plan gives.
struct PlannedAddress {
  int line = 0;
  Octets address{};
};

enum class AddressProblem {
  NoHostAddress,     // limited broadcast, multicast, reserved or 0.0.0.0/8
  NetworkAddress,    // the network address of its own subnet
  SubnetBroadcast,   // the broadcast address of its own subnet
  GatewayOutside,    // the gateway is not in the address's subnet
  GatewayIsAddress,  // the gateway is the address itself
  InUseByReader,     // another listed reader answers from it or is configured with it
  InUseByRow,        // another row of the plan gives it
};

struct AddressQuestion {
  AddressProblem problem;
  std::string text;                  // plain words, no final full stop
  std::optional<DeviceEntry> other;  // InUseByReader: that reader
  int otherLine = 0;                 // InUseByRow: that row's line
};

// Every reason to question the request for target, in the order above;
// empty when there is none. readers: the listed readers (the target may be
// among them); planned: the other rows' new addresses.
std::vector<AddressQuestion> QuestionReaddressing(const ReaddressRequest& request,
                                                  const DeviceEntry& target,
                                                  std::span<const DeviceEntry> readers,
                                                  std::span<const PlannedAddress> planned = {});

// What these validated parameters would give the reader: the unicast form
// sends subnet bits and gateway, the broadcast form only the address.
ReaddressRequest ReaddressRequestOf(const NewNetworkParameters& params);

// The listed reader, other than target, that answers from the static
// address or is configured with it.
std::optional<DeviceEntry> ReaderUsingAddress(const Octets& address, const DeviceEntry& target,
                                              std::span<const DeviceEntry> readers);

}  // namespace qm
