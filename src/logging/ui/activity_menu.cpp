// placeholder: replaced by the real implementation
#include "logging/ui/activity_menu.h"
namespace qm {
bool ShowActivityContextMenu(AppContext&, QWidget*, QWidget*, const QPoint&) { return false; }
}  // namespace qm
