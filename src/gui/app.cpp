#include "gui/app.h"

#include <QIcon>
#include <QLoggingCategory>
#include <string_view>

#include "base/trace.h"
#include "gui/data/resource_ids.h"
#include "gui/main_window.h"
#include "gui/translation.h"

// Off unless asked for: QT_LOGGING_RULES="quillmere.trace=true".
Q_LOGGING_CATEGORY(lcTrace, "quillmere.trace", QtWarningMsg)

namespace qm {

void InstallTraceCategory() {
  // Without a sink a trace line costs no more than the check that drops it.
  if (!lcTrace().isDebugEnabled()) {
    SetTraceSink({});
    return;
  }
  SetTraceSink([](std::string_view line) {
    // The line ends in its own line feed; Qt's handler adds one.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    qCDebug(lcTrace).noquote() << QString::fromUtf8(line.data(),
                                                    static_cast<qsizetype>(line.size()));
  });
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(kProductName));
  setApplicationVersion(QString::fromUtf8(kProductVersion));
  // Nothing is stored under this key; it only names where settings would go.
  setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
  setDesktopFileName(QStringLiteral("quillmere"));
  InstallTraceCategory();
  // The desktop's language, as Qt reads it from the environment.
  InstallTranslators(*this);
}

int Application::Run() {
  MainWindow dialog;
  setWindowIcon(dialog.windowIcon());
  // Closing the window in any way ends the program alike.
  dialog.exec();
  return 0;
}

}  // namespace qm
