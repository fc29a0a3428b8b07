// The activity list's right-click menu: select all, copy, clear.
#pragma once

class QPoint;
class QWidget;

namespace qm {

class AppContext;

// Shows the menu when screenPos lies inside the activity list's window
// rectangle and carries out the chosen command. Returns false (nothing shown)
// otherwise, e.g. for a keyboard request at (-1, -1).
bool ShowActivityContextMenu(AppContext& ctx, QWidget* dialog, QWidget* activityList,
                             const QPoint& screenPos);

}  // namespace qm
