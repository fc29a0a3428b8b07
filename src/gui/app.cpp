#include "gui/app.h"

#include <QIcon>

#include "gui/main_window.h"
#include "gui/data/resource_ids.h"

namespace qm {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(kProductName));
  setApplicationVersion(QString::fromUtf8(kProductVersion));
  // Nothing is stored under this key; it only names where settings would go.
  setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
  setDesktopFileName(QStringLiteral("quillmere"));
}

int Application::Run() {
  MainWindow dialog;
  setWindowIcon(dialog.windowIcon());
  // Closing the window in any way ends the program alike.
  dialog.exec();
  return 0;
}

}  // namespace qm
