#include "gui/logging_command.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "base/trace.h"
#include "gui/data/log_path.h"
#include "engine/message_log.h"
#include "gui/qt_front_end.h"

namespace qm {

namespace {

// The mark the command goes by. Qt flips a checkable item before it reports
// the choice, so the item's own check state cannot tell what to do next.
constexpr const char* kMarkProperty = "quillmereLogMark";

std::function<std::optional<QString>(QWidget*)> g_chooser;

// Save-style on purpose: every file dialog (Qt's own, GTK, the desktop
// portal) then lets the user type a new name as well as pick an existing
// file; the Open style of the native dialogs accepts existing files only.
// There is no overwrite warning because the log is appended to, never
// overwritten.
std::optional<QString> AskForLogFile(QWidget* owner) {
  QFileDialog dialog(owner, QCoreApplication::translate("LoggingCommand", "Message Log File"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilters({QCoreApplication::translate("LoggingCommand", "Message Log File (*.log)"),
                         QCoreApplication::translate("LoggingCommand", "All Files (*)")});
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

QAction* FindLoggingItem(QMenuBar* menuBar) {
  if (menuBar == nullptr) return nullptr;
  for (QAction* top : menuBar->actions()) {
    // The menus carry the user's language.
    if (top->text() != QCoreApplication::translate("MainWindow", "&Help")) continue;
    // Only the first "&Help" is looked at.
    QMenu* help = top->menu();
    if (help == nullptr) return nullptr;
    for (QAction* item : help->actions()) {
      if (item->text() == QCoreApplication::translate("MainWindow", "&Message Logging...")) {
        return item;
      }
    }
    return nullptr;
  }
  return nullptr;
}

void SetMark(QAction* item, bool marked) {
  item->setProperty(kMarkProperty, marked);
  item->setChecked(marked);
}

}  // namespace

void SetLogFileChooserForTesting(std::function<std::optional<QString>(QWidget*)> chooser) {
  g_chooser = std::move(chooser);
}

void OnMessageLogging(MessageLog& log, QMenuBar* menuBar, QWidget* owner, QtFrontEnd& ui) {
  TraceDebug("Message Logging\n");
  QAction* item = FindLoggingItem(menuBar);
  if (item == nullptr) return;
  item->setCheckable(true);

  if (item->property(kMarkProperty).toBool()) {
    log.StopLogging();
    SetMark(item, false);
    return;
  }
  SetMark(item, false);  // until a file is confirmed
  const std::optional<QString> chosen = g_chooser ? g_chooser(owner) : AskForLogFile(owner);
  if (!chosen) return;
  const std::string path = WithLogExtension(QFile::encodeName(*chosen).toStdString());
  if (path.empty()) return;
  errno = 0;
  log.StartLogging(path);
  if (!log.enabled()) {
    const int error = errno != 0 ? errno : EINVAL;
    const std::string reason = log.FailureText();
    // Unmarked, so that the next choice asks for a file again.
    ui.ShowMessage("The message log file cannot be opened, so no datagram is logged:\n" +
                       QFile::decodeName(QByteArray::fromStdString(path)).toStdString() + "\n" +
                       (reason.empty() ? std::string(std::strerror(error)) : reason),
                   "Message Logging", MessageIcon::Error);
    return;
  }
  SetMark(item, true);
}

}  // namespace qm
