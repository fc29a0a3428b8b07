// The activity list's right-click menu: select all, copy, clear.
#pragma once

class QClipboard;
class QPoint;
class QWidget;

namespace qm {

class ActivityListBox;
class QtFrontEnd;

// Shows the menu when screenPos lies inside the activity list's window
// rectangle and carries out the chosen command. Returns false (nothing shown)
// otherwise, e.g. for a keyboard request at (-1, -1). Boxes go through ui.
bool ShowActivityContextMenu(QtFrontEnd& ui, QWidget* dialog, ActivityListBox* activityList,
                             const QPoint& screenPos);

// Carries out ID_RESPONSES_SELECT_ALL, ID_RESPONSES_COPY or ID_RESPONSES_CLEAR;
// other commands are ignored.
void OnResponsesCommand(QtFrontEnd& ui, ActivityListBox& activityList, int command);

// Puts the selected lines on clipboard as plain text, each followed by CR LF;
// warns through ui when there is no clipboard.
void CopySelectedResponses(QtFrontEnd& ui, const ActivityListBox& activityList,
                           QClipboard* clipboard);

}  // namespace qm
