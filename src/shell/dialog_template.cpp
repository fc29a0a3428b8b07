// placeholder: replaced by the real implementation
#include "shell/dialog_template.h"
namespace qm {
// The local static is built once, on the first call, even with several threads, and lives until
// exit, so callers may keep the reference.
const DialogTemplate& MainDialogTemplate() { static DialogTemplate t{}; return t; }
std::span<const MenuTemplate> MainMenuTemplate() { return {}; }
std::span<const ColumnTemplate> AdapterListColumns() { return {}; }
std::span<const ColumnTemplate> DeviceListColumns() { return {}; }
const char* LoadStringResource(int) { return ""; }
std::string MainWindowTitle() { return {}; }
}  // namespace qm
