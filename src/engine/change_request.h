// What a front end asks of one reader's change, before the readers are
// looked at: the wanted values, each given or not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// What set's options or a plan row ask for: the new-parameter fields, with
// each automatic mode turned on, turned off, or not named (nullopt: kept as
// the reader reports it).
struct WantedFields {
  std::string ip{};
  std::string gateway{};
  std::string subnetBits{};
  std::optional<bool> autoIp{}, dhcp{}, bootP{};
  bool clearGateway = false;

  // No value at all: nothing to change.
  bool AsksNothing() const {
    return ip.empty() && gateway.empty() && subnetBits.empty() && !autoIp && !dhcp && !bootP &&
           !clearGateway;
  }
};

// How messages name each value: set's options ("--gateway") or the plan's
// columns ("column gateway"), and a mode or the clearing turned on
// ("--dhcp", "dhcp=1").
struct FieldNames {
  std::string_view ip, gateway, subnetBits, clearGatewayOn;
  std::string_view modeOn[3];  // AutoIP, DHCP, BootP
  // What a refusal advises to give: an address ("--ip"), all three modes,
  // and the subnet bits and gateway a reader cannot keep.
  std::string_view giveIp, giveModes, giveSubnetAndGateway;
};

}  // namespace qm
