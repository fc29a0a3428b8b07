// placeholder: replaced by the real implementation
#include "help/ui/about_dialog.h"
namespace qm {
CAboutDlg::CAboutDlg(QWidget* owner) : QDialog(owner) {}
void OpenWebsite() {}
}  // namespace qm
