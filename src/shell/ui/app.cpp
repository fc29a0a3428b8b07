#include "shell/ui/app.h"

#include <QIcon>

#include "shell/ui/main_dialog.h"
#include "window/resource_ids.h"

namespace qm {

CQuillmereApp::CQuillmereApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(kProductName));
  setApplicationVersion(QString::fromUtf8(kProductVersion));
  // Nothing is stored under this key; it only names where settings would go.
  setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
  setDesktopFileName(QStringLiteral("quillmere"));
}

int CQuillmereApp::Run() {
  CQuillmereDlg dialog;
  setWindowIcon(dialog.windowIcon());
  // Closing the window in any way ends the program alike.
  dialog.exec();
  return 0;
}

}  // namespace qm
