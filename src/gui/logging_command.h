// Help -> "&Message Logging...": switches the message log on and off.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QMenuBar;
class QWidget;

namespace qm {

class MessageLog;
class QtFrontEnd;

// Finds "&Help" -> "&Message Logging..." in the menu bar; with its check mark
// set stops logging, otherwise asks for a file and starts logging to it. A
// file that cannot be opened is named in an error box, with the system's
// reason, and the item stays unmarked.
// Connect it to the item's triggered signal: the handler keeps the mark
// itself, so the toggle Qt makes before that signal does not matter.
void OnMessageLogging(MessageLog& log, QMenuBar* menuBar, QWidget* owner, QtFrontEnd& ui);

// Answers the file dialog in tests: the chosen path, or nullopt for Cancel.
// An empty function brings the real dialog back.
void SetLogFileChooserForTesting(std::function<std::optional<QString>(QWidget* owner)> chooser);

}  // namespace qm
