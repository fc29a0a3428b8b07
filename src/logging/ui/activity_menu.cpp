/*
 * Opens the activity list's popup menu and carries out its commands. A request whose point lies
 * inside the list gets a menu built from a fixed table, and the picked action hands its command id
 * to one dispatcher, which selects, copies or clears through the window port. Copying gathers the
 * whole text before it touches the clipboard, and tells either failure in a message box.
 */
#include "logging/ui/activity_menu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <new>
#include <string>

#include "logging/activity.h"
#include "logging/activity_commands.h"
#include "shell/app_context.h"
#include "shell/resource_ids.h"

namespace qm {

namespace {

struct MenuItem {
  int command;
  const char* text;
  const char* image;
};

// Table order is menu order. Each command listed here needs a case in OnResponsesCommand, which
// drops ids it doesn't know.
constexpr MenuItem kItems[] = {
    {ID_RESPONSES_SELECT_ALL, "Select All Responses", ":/images/151.png"},
    {ID_RESPONSES_COPY, "Copy Selected Responses to Clipboard", ":/images/146.png"},
    {ID_RESPONSES_CLEAR, "Clear All Responses", ":/images/147.png"},
};

constexpr const char* kCopyCaption = "Copy Messages to Clipboard";

}  // namespace

bool ShowActivityContextMenu(AppContext& ctx, QWidget* dialog, QWidget* activityList,
                             const QPoint& screenPos) {
  if (activityList == nullptr) return false;
  // A request from the keyboard carries no point.
  if (screenPos == QPoint(-1, -1)) return false;
  // Only the point counts, and the whole list with its frame and empty area.
  const QRect listRect(activityList->mapToGlobal(QPoint(0, 0)), activityList->size());
  // Both edges count as inside: a list 200 pixels wide at x = 10 accepts 10 to 209.
  if (!listRect.contains(screenPos)) return false;

  QMenu menu(dialog);
  for (const MenuItem& item : kItems) {
    QAction* action =
        menu.addAction(QIcon(QString::fromUtf8(item.image)), QString::fromUtf8(item.text));
    const int command = item.command;
    QObject::connect(action, &QAction::triggered, &menu,
                     [&ctx, command] { OnResponsesCommand(ctx, command); });
  }
  // Blocks until the menu closes; the chosen command runs before this returns, so the captured ctx
  // is still valid then.
  menu.exec(screenPos);
  // Also true when the user closed the menu without choosing.
  return true;
}

void OnResponsesCommand(AppContext& ctx, int command) {
  switch (command) {
    case ID_RESPONSES_SELECT_ALL:
      SelectAllResponses(ctx);
      break;
    case ID_RESPONSES_COPY:
      CopySelectedResponses(ctx, QGuiApplication::clipboard());
      break;
    case ID_RESPONSES_CLEAR:
      ClearActivity(ctx);
      break;
    default:
      break;
  }
}

void CopySelectedResponses(AppContext& ctx, QClipboard* clipboard) {
  std::string text;
  try {
    // The text of a large selection can exhaust memory; nothing has been put on the clipboard by
    // then, so its old content stays.
    text = SelectedResponsesText(ctx);
  } catch (const std::bad_alloc&) {
    ctx.Port.MessageBox("There was a problem allocating enough memory for the selected items",
                        "Memory Allocation Error", MessageIcon::Warning);
    return;
  }
  if (clipboard == nullptr) {
    ctx.Port.MessageBox("Unable to open Clipboard", kCopyCaption, MessageIcon::Warning);
    return;
  }
  // Plain text only; an empty selection leaves an empty text there.
  clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                     QClipboard::Clipboard);
}

}  // namespace qm
