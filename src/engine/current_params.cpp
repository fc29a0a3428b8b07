/*
 * Turns a selected row of the reader list into the parameters the window shows, passing nullopt
 * when no row is selected or the row is no longer in the table.
 */
#include "engine/current_params.h"

#include <optional>
#include <string>

#include "base/trace.h"
#include "engine/app_context.h"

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
  if (entry.ConfigSubnetBits >= 0) shown.subnetBits = std::to_string(entry.ConfigSubnetBits);
  return shown;
}

void OnClickDeviceList(AppContext& ctx, int row) {
  if (row < 0) {
    TraceDebug("Nothing Selected in List\n");
    ctx.Ui.CurrentParametersShown(std::nullopt);
    return;
  }
  TraceDebug("Row Selected in Reader Device List: %d\n", row);
  ctx.SelectedDeviceIndex = row;
  // A copy taken under the table's lock: the receive worker may be filling
  // entries meanwhile.
  const std::optional<DeviceEntry> entry = ctx.DeviceList.At(row);
  if (!entry) {
    ctx.Ui.CurrentParametersShown(std::nullopt);
    return;
  }
  ctx.Ui.CurrentParametersShown(CurrentParametersOf(*entry));
}

}  // namespace qm
