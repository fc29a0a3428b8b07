/*
 * Turns one device entry into display values, with the form of the configured address deciding
 * which address is shown.
 */
#include "gui/data/current_params.h"

#include <optional>
#include <string>


namespace qm {

CurrentParameters CurrentParametersOf(const DeviceEntry& entry) {
  CurrentParameters shown;
  shown.mac = entry.MacText;
  const bool configured = !entry.ConfigIpText.empty();
  const Octets& ip = entry.ConfigIpBytes;
  const bool automatic = configured && ip[0] == 0 && ip[1] == 0 && ip[2] <= 7 && ip[3] == 0;
  shown.ip = configured && !automatic ? entry.ConfigIpText : entry.SenderIpText;
  shown.autoIp = automatic && entry.ConfigAutoIp;
  shown.dhcp = automatic && entry.ConfigDhcp;
  shown.bootP = automatic && entry.ConfigBootP;
  shown.gateway = entry.ConfigGatewayText;
  // A negative count leaves the text empty, while 0 is shown as "0".
  if (entry.ConfigSubnetBits >= 0) shown.subnetBits = std::to_string(entry.ConfigSubnetBits);
  return shown;
}

}  // namespace qm
