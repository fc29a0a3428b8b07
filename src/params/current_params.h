// The "current parameters" group: what the selected reader reported.
#pragma once

namespace qm {

class AppContext;

// Click in the reader list (window's thread): shows the first selected
// reader's parameters and enables the new-parameter controls, or empties the
// group and disables them.
void OnClickDeviceList(AppContext& ctx);

}  // namespace qm
