// The activity list's right-click menu: select all, copy, clear.
#pragma once

class QClipboard;
class QPoint;
class QWidget;

namespace qm {

class AppContext;

// Shows the menu when screenPos lies inside the activity list's window
// rectangle and carries out the chosen command. Returns false (nothing shown)
// otherwise, e.g. for a keyboard request at (-1, -1).
bool ShowActivityContextMenu(AppContext& ctx, QWidget* dialog, QWidget* activityList,
                             const QPoint& screenPos);

// Carries out ID_RESPONSES_SELECT_ALL, ID_RESPONSES_COPY or ID_RESPONSES_CLEAR;
// other commands are ignored.
void OnResponsesCommand(AppContext& ctx, int command);

// Puts the selected lines on clipboard as plain text, each followed by CR LF;
// warns through the window port when there is no clipboard.
void CopySelectedResponses(AppContext& ctx, QClipboard* clipboard);

}  // namespace qm
