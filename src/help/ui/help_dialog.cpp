// placeholder: replaced by the real implementation
#include "help/ui/help_dialog.h"
namespace qm {
CHelpDlg::CHelpDlg(QWidget* owner) : QDialog(owner) {}
}  // namespace qm
