/*
 * Offers the activity list's commands in a right-click menu and carries them out.
 * ShowActivityContextMenu builds a new menu from kItems for each accepted click, and a chosen
 * action passes its id to OnResponsesCommand. That acts on the list itself or, for copying, goes
 * on to CopySelectedResponses, which reports problems through the front end. The menu is a local
 * object, so its actions and connections end with the call.
 */
#include "gui/activity_menu.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <new>

#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/qt_front_end.h"
#include "gui/scalable_image.h"

namespace qm {

namespace {

// text is the untranslated source string, looked up in the "ActivityMenu" context when the menu is
// built, so a new entry needs the same mark to be found by lupdate.
struct MenuItem {
  int command;
  const char* text;
  const char* image;
};

// Each with the letter that picks it while the menu is open.
constexpr MenuItem kItems[] = {
    {ID_RESPONSES_SELECT_ALL, QT_TRANSLATE_NOOP("ActivityMenu", "Select &All Responses"),
     ":/images/select-all.svg"},
    {ID_RESPONSES_COPY, QT_TRANSLATE_NOOP("ActivityMenu", "&Copy Selected Responses to Clipboard"),
     ":/images/copy.svg"},
    {ID_RESPONSES_CLEAR, QT_TRANSLATE_NOOP("ActivityMenu", "C&lear All Responses"),
     ":/images/clear.svg"},
};

constexpr const char* kCopyCaption = "Copy Messages to Clipboard";

}  // namespace

bool ShowActivityContextMenu(QtFrontEnd& ui, QWidget* dialog, ActivityListBox* activityList,
                             const QPoint& screenPos) {
  if (activityList == nullptr) return false;
  // A request from the keyboard carries no point.
  if (screenPos == QPoint(-1, -1)) return false;
  // Only the point counts, and the whole list with its frame and empty area.
  const QRect listRect(activityList->mapToGlobal(QPoint(0, 0)), activityList->size());
  // Both sides are in screen coordinates. QRect counts whole pixels, so a list 200 wide at x = 100
  // accepts 100 to 299.
  if (!listRect.contains(screenPos)) return false;

  QMenu menu(dialog);
  for (const MenuItem& item : kItems) {
    QAction* action = menu.addAction(ScalableImage(QString::fromUtf8(item.image)).icon(),
                                     QCoreApplication::translate("ActivityMenu", item.text));
    // The id is captured by value because item lasts only for one pass of the loop; ui is captured
    // by reference and has to outlive the menu.
    const int command = item.command;
    QObject::connect(action, &QAction::triggered, &menu, [&ui, activityList, command] {
      OnResponsesCommand(ui, *activityList, command);
    });
  }
  menu.exec(screenPos);
  // True means that the menu was shown, even if the user closed it without choosing.
  return true;
}

void OnResponsesCommand(QtFrontEnd& ui, ActivityListBox& activityList, int command) {
  switch (command) {
    case ID_RESPONSES_SELECT_ALL:
      activityList.SelectAll();
      break;
    case ID_RESPONSES_COPY:
      CopySelectedResponses(ui, activityList, QGuiApplication::clipboard());
      break;
    case ID_RESPONSES_CLEAR:
      activityList.Clear();
      break;
    default:
      break;
  }
}

void CopySelectedResponses(QtFrontEnd& ui, const ActivityListBox& activityList,
                           QClipboard* clipboard) {
  QString text;
  try {
    // The text is gathered before the clipboard is touched, so running out of memory here leaves
    // the clipboard's earlier contents in place.
    text = activityList.SelectedText();
  } catch (const std::bad_alloc&) {
    ui.ShowMessage("There was a problem allocating enough memory for the selected items",
                   "Memory Allocation Error", MessageIcon::Warning);
    return;
  }
  if (clipboard == nullptr) {
    ui.ShowMessage("Unable to open Clipboard", kCopyCaption, MessageIcon::Warning);
    return;
  }
  // Plain text only; an empty selection leaves an empty text there.
  clipboard->setText(text, QClipboard::Clipboard);
}

}  // namespace qm
