// The main window's keyboard: Enter, F1, Copy and the context-menu key.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

#include "base/trace.h"
#include "gui/activity_menu.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/main_window.h"

namespace qm {

// Takes the key presses that the window's controls would otherwise get first. The event filter
// passes each one to HandleKey, where true ends the key there and false lets the control have it.
// What a control ignores climbs its parents to keyPressEvent, which also serves keys that come
// from no filtered control. VirtualKeyCode only supplies the number for a trace line, so its
// result steers nothing.
int VirtualKeyCode(int qtKey) {
  // Each run keeps its order from a fixed start: Key_C gives 65 + 2 = 67, and Key_F5 gives 112 + 4
  // = 116.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      break;
  }
  // Qt numbers its special keys far above 255, so one without a case above gives 0, while a plain
  // character such as ';' keeps its code, 59.
  return qtKey < 256 ? qtKey : 0;
}

bool MainWindow::HandleKey(QWidget* widget, QKeyEvent* event) {
  const int key = event->key();
  // Alt combinations and F10 are system keys, not ordinary key presses.
  const bool systemKey =
      (event->modifiers() & Qt::AltModifier) || key == Qt::Key_Alt || key == Qt::Key_F10;
  if (!systemKey && widget == controls_.cheatSheet) {
    TraceDebug("Key Pressed: %d\n", VirtualKeyCode(key));
  }
  // Tested before the switch, and only the two lists return here. In an edit the copy key falls
  // through to false, so the edit copies its own selection.
  if (event->matches(QKeySequence::Copy)) {
    // The lists' own copy would take the current line alone.
    if (widget == controls_.activity) {
      OnResponsesCommand(*frontEnd_, *controls_.activity, ID_RESPONSES_COPY);
      return true;
    }
    if (widget == controls_.readerList) {
      CopyReaderRows();
      return true;
    }
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      for (QPushButton* button : controls_.Buttons()) {
        if (button && widget == button) {
          // A disabled button still uses up the key, so Enter on it does nothing at all.
          if (button->isEnabled()) button->click();
          return true;
        }
      }
      // Anywhere else Enter is an ordinary key for the control; the dialog
      // itself ignores it (keyPressEvent).
      return false;
    case Qt::Key_F1:
      if (systemKey) return false;
      OnViewHelp();
      return true;
    default:
      return false;
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only presses are taken; releases and every other event go on to QDialog's filter.
  if (event->type() == QEvent::KeyPress) {
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
      return HandleKey(widget, static_cast<QKeyEvent*>(event));
    }
  }
  return QDialog::eventFilter(watched, event);
}

// QDialog's own handler would close the window on Escape and could click a default button on
// Enter, so these keys are accepted without reaching it.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      // Neither is OK or Cancel here.
      event->accept();
      return;
    case Qt::Key_F1:
      OnViewHelp();
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// The reader list has a custom menu policy and raises its menu by signal, so its requests don't
// arrive here.
void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The menu key has no pointer position to go by, so (-1, -1) stands for it.
  const QPoint at =
      event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos();
  ShowActivityContextMenu(*frontEnd_, this, controls_.activity, at);
  event->accept();
}

}  // namespace qm
