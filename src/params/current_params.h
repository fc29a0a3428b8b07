// The "current parameters" group: what the selected reader reported.
#pragma once

#include "protocol/device_table.h"
#include "shell/front_end.h"

namespace qm {

class AppContext;

// What the group shows for a reader: the address it answered from while its
// configuration is unknown or automatic (0.0.M.0, M up to 7, with the modes
// ticked), the configured address otherwise.
CurrentParameters CurrentParametersOf(const DeviceEntry& entry);

// The user chose in the reader list (front end's thread): firstSelected is
// the first selected row, or -1 when none is. Shows that reader's
// parameters and enables the new-parameter controls, or empties the group
// and disables them.
void OnClickDeviceList(AppContext& ctx, int firstSelected);

}  // namespace qm
