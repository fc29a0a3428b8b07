// placeholder: replaced by the real implementation
#include "params/ui/cheat_sheet_dialog.h"
namespace qm {
void OnSubnetCheatSheet(QWidget*) {}
}  // namespace qm
