// Windows that fit the screen they open on, at any scale factor: a dialog laid
// out in dialog units grows with the font and the scale, while the screen's
// logical size shrinks with the scale.
#pragma once

#include <QSize>

class QMessageBox;
class QWidget;

namespace qm {

// What a window manager's frame takes, as Qt's own dialog placement guesses
// it, when the window is not on screen yet.
inline constexpr QSize kFrameAllowance(10, 40);

// The room for a window's client area on the screen that `near` is on (the
// primary screen without one): its available area less the frame.
QSize RoomOnScreen(const QWidget* near);

// Widens a message box, where its text is narrower, so that its caption
// shows whole in the title bar beside the title bar's buttons.
void FitCaption(QMessageBox& box);

}  // namespace qm
