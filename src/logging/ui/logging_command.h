// Help -> "&Message Logging...": switches the message log on and off.
#pragma once

class QMenuBar;
class QWidget;

namespace qm {

class AppContext;

// Finds "&Help" -> "&Message Logging..." in the menu bar; with its check mark
// set stops logging, otherwise asks for a file and starts logging to it.
void OnMessageLogging(AppContext& ctx, QMenuBar* menuBar, QWidget* owner);

}  // namespace qm
