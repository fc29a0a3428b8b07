#include "params/current_params.h"

#include <optional>
#include <string>

#include "logging/activity.h"
#include "protocol/device_table.h"
#include "shell/app_context.h"
#include "shell/resource_ids.h"

namespace qm {

namespace {

// Usable only while a reader is shown, in this order.
constexpr int kNewParameterControls[] = {
    IDC_SET_CONFIG, IDC_NEW_IP,    IDC_NEW_GATEWAY, IDC_NEW_SUBNET_BITS,
    IDC_NEW_AUTOIP, IDC_NEW_BOOTP, IDC_NEW_DHCP,    IDC_CLEAR_GATEWAY,
};

void EnableNewParameterControls(WindowPort& port, bool enabled) {
  for (int id : kNewParameterControls) port.Enable(id, enabled);
}

void EmptyGroup(WindowPort& port) {
  port.SetText(IDC_CUR_MAC, "");
  port.SetText(IDC_CUR_IP, "");
  port.SetText(IDC_CUR_GATEWAY, "");
  port.SetText(IDC_CUR_SUBNET_BITS, "");
  port.SetCheck(IDC_CUR_AUTOIP, false);
  port.SetCheck(IDC_CUR_BOOTP, false);
  port.SetCheck(IDC_CUR_DHCP, false);
  EnableNewParameterControls(port, false);
}

// 0.0.M.0 with M up to 7: the reader takes its address automatically, so the
// address it answered from is the one to show.
bool IsAutomatic(const DeviceEntry& entry) {
  const Octets& ip = entry.ConfigIpBytes;
  return ip[0] == 0 && ip[1] == 0 && ip[2] <= 7 && ip[3] == 0;
}

void ShowEntry(WindowPort& port, const DeviceEntry& entry) {
  port.SetText(IDC_CUR_MAC, entry.MacText);
  const bool configured = !entry.ConfigIpText.empty();
  const bool automatic = configured && IsAutomatic(entry);
  port.SetText(IDC_CUR_IP, configured && !automatic ? entry.ConfigIpText : entry.SenderIpText);
  port.SetCheck(IDC_CUR_AUTOIP, automatic && entry.ConfigAutoIp);
  port.SetCheck(IDC_CUR_DHCP, automatic && entry.ConfigDhcp);
  port.SetCheck(IDC_CUR_BOOTP, automatic && entry.ConfigBootP);
  port.SetText(IDC_CUR_GATEWAY, entry.ConfigGatewayText);
  std::string bits;
  if (entry.ConfigSubnetBits >= 0) bits = std::to_string(entry.ConfigSubnetBits);
  port.SetText(IDC_CUR_SUBNET_BITS, bits);
  EnableNewParameterControls(port, true);
}

}  // namespace

void OnClickDeviceList(AppContext& ctx) {
  const int row = ctx.Port.ListFirstSelected(IDC_DEVICE_LIST);
  if (row < 0) {
    TraceDebug("Nothing Selected in List\n");
    EmptyGroup(ctx.Port);
    return;
  }
  TraceDebug("Row Selected in Reader Device List: %d\n", row);
  ctx.SelectedDeviceIndex = row;
  // A copy taken under the table's lock: the receive worker may be filling
  // entries meanwhile.
  const std::optional<DeviceEntry> entry = ctx.DeviceList.At(row);
  if (!entry) {
    EmptyGroup(ctx.Port);
    return;
  }
  ShowEntry(ctx.Port, *entry);
}

}  // namespace qm
