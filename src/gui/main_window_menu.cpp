// The main window's menu and its commands, the search ranges dialog among them.
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QVBoxLayout>
#include <string>
#include <utility>
#include <vector>

#include "base/trace.h"
#include "engine/address_range.h"
#include "engine/message_log.h"
#include "engine/reader_service.h"
#include "gui/about_dialog.h"
#include "gui/data/dialog_template.h"
#include "gui/data/resource_ids.h"
#include "gui/help_dialog.h"
#include "gui/logging_command.h"
#include "gui/main_window.h"
#include "gui/main_window_parts.h"
#include "gui/qt_front_end.h"

namespace qm {

using window::Tr;

namespace {

// Menu commands that show an image, and the image's number.
constexpr std::pair<int, int> kMenuImages[] = {
    {ID_FILE_EXIT, 1}, {ID_HELP_VIEW_HELP, 2}, {ID_HELP_ABOUT, 3}};

// The user's settings file (~/.config/quillmere/quillmere.conf).
QSettings UserSettings() { return QSettings(QStringLiteral("quillmere"), QStringLiteral("quillmere")); }

}  // namespace

std::string window::WindowRangeError(std::string error) {
  // rfind with start position 0 matches only at the very beginning, so it is a prefix test. The 8
  // is the length of "--range " with its blank: "--range X is bad" becomes "The range X is bad".
  // An error without that prefix passes through unchanged.
  if (error.rfind("--range ", 0) == 0) error = "The range " + error.substr(8);
  return error;
}

std::vector<std::string> window::RangeTexts(const std::string& text) {
  std::vector<std::string> texts;
  std::string current;
  // The blank added at the end closes the last text, so nothing is left over after the loop. In
  // "A, B" the comma stores "A", the blank after it finds nothing gathered and stores nothing, and
  // the added blank stores "B".
  for (const char c : text + " ") {
    if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') {
      if (!current.empty()) texts.push_back(std::move(current));
      // A moved-from string has unspecified contents; clearing it makes sure the next text starts
      // empty.
      current.clear();
    } else {
      current += c;
    }
  }
  return texts;
}


// Turns each template item that has a text into an action, keeps it in actions_ under its command
// and routes its click to RunCommand. A new template command therefore also needs a case there, or
// choosing it does nothing.
void MainWindow::BuildMenu() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setAccessibleName(Tr(QT_TRANSLATE_NOOP("MainWindow", "Menu bar")));
  // Keeps the bar inside the window, even on desktops that would show it in a global menu bar.
  menuBar_->setNativeMenuBar(false);
  int index = 0;
  for (const MenuTemplate& m : MainMenuTemplate()) {
    QMenu* menu = menuBar_->addMenu(Tr(m.title));
    // The '&' marks the access key and is no part of the spoken name: "&File" becomes "File".
    menu->setAccessibleName(Tr(m.title).remove(QLatin1Char('&')));
    // The menu is known by its position alone: whichever comes first in the template gets these
    // items. They are added before the loop below so that they stand on top.
    if (index == 0) AddWindowFileItems(menu);
    for (const MenuItemTemplate& item : m.items) {
      // A template entry without a text stands for a separator; it gets no command and no place in
      // actions_.
      if (!item.text) {
        menu->addSeparator();
        continue;
      }
      QAction* act = menu->addAction(Tr(item.text));
      // MenuAboutToShow finds the action's image by this number.
      act->setData(item.command);
      act->setIconVisibleInMenu(true);
      actions_[item.command] = act;
      if (item.command == ID_HELP_MESSAGE_LOGGING) {
        // Its check mark tells whether the message log is on.
        act->setCheckable(true);
        act->setChecked(false);
      }
      // The command is captured by value, because item is gone by the time the user clicks.
      connect(act, &QAction::triggered, this,
              [this, command = item.command] { RunCommand(command); });
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu, index] { MenuAboutToShow(menu, index); });
    ++index;
  }
}

void MainWindow::AddWindowFileItems(QMenu* menu) {
  // The window's own items, ahead of the template's Exit.
  QAction* act = menu->addAction(Tr(QT_TRANSLATE_NOOP("MainWindow", "&Export Reader List...")));
  act->setData(ID_FILE_EXPORT_READERS);
  actions_[ID_FILE_EXPORT_READERS] = act;
  connect(act, &QAction::triggered, this, [this] { RunCommand(ID_FILE_EXPORT_READERS); });
  QAction* ranges =
      menu->addAction(Tr(QT_TRANSLATE_NOOP("MainWindow", "Search &Address Ranges...")));
  ranges->setData(ID_FILE_SEARCH_RANGES);
  actions_[ID_FILE_SEARCH_RANGES] = ranges;
  connect(ranges, &QAction::triggered, this, [this] { RunCommand(ID_FILE_SEARCH_RANGES); });
  menu->addSeparator();
}

// Runs at each opening of a menu, so the icons come from what images_ holds at that moment. An
// action whose image is null keeps the icon it had, if any.
void MainWindow::MenuAboutToShow(QMenu* menu, int index) {
  TraceDebug("OnInitMenuPopup: Index:%d SystemMenu:%s\n", index, "No");
  for (QAction* act : menu->actions()) {
    for (const auto& [command, image] : kMenuImages) {
      const ScalableImage& picture = images_[static_cast<std::size_t>(image)];
      if (act->data().toInt() == command && !picture.isNull()) act->setIcon(picture.icon());
    }
  }
}

void MainWindow::RunCommand(int command) {
  switch (command) {
    case ID_FILE_EXIT:
      accept();
      break;
    case ID_FILE_EXPORT_READERS:
      ExportReaderList();
      break;
    case ID_FILE_SEARCH_RANGES:
      EditSearchRanges();
      break;
    // Qt flips a checkable item before it emits triggered, so the mark has already changed when
    // this runs.
    case ID_HELP_MESSAGE_LOGGING:
      // The command keeps the item's check mark itself.
      OnMessageLogging(service_->Log(), menuBar_, this, *frontEnd_);
      break;
    case ID_HELP_WEBSITE:
      OpenWebsite();
      break;
    case ID_HELP_VIEW_HELP:
      OnViewHelp();
      break;
    case ID_HELP_ABOUT: {
      AboutDialog about(this);
      about.exec();
      break;
    }
    default:
      break;
  }
}

// OK stores the ranges only if they parse; Cancel leaves both searchRanges_ and the saved setting
// as they were.
void MainWindow::EditSearchRanges() {
  // A dialog of its own: the explanation wraps, so the box fits any screen.
  QDialog dialog(this);
  dialog.setWindowTitle(Tr(QT_TRANSLATE_NOOP("MainWindow", "Search Address Ranges")));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(
      Tr(QT_TRANSLATE_NOOP("MainWindow",
                           "Readers behind a router answer no broadcast. Every search also asks "
                           "each address of these ranges: A.B.C.D/N, FIRST-LAST or one address, "
                           "separated by blanks or commas, 65,536 addresses at most. Leave it "
                           "empty to search by broadcast alone.")),
      &dialog);
  label->setWordWrap(true);
  auto* edit = new QLineEdit(QString::fromStdString(searchRanges_), &dialog);
  edit->setAccessibleName(Tr(QT_TRANSLATE_NOOP("MainWindow", "Address ranges")));
  edit->setPlaceholderText(QStringLiteral("10.2.0.0/24 10.3.0.10-10.3.0.60"));
  label->setBuddy(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  // Measured in the dialog's own font, so the width grows with it: at an average of 7 pixels a
  // character, 420 pixels.
  dialog.setMinimumWidth(QFontMetrics(dialog.font()).averageCharWidth() * 60);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Capturing the locals by reference works because exec() below does not return before the dialog
  // closes. OK is not tied to accept() directly, so that a faulty text can keep the dialog open.
  connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    const std::string typed = edit->text().trimmed().toStdString();
    // The parsed ranges serve only as a check; what is kept is the text, so the field shows the
    // user's own wording next time.
    const ParsedRanges parsed = ParseAddressRanges(window::RangeTexts(typed));
    if (!parsed.error.empty()) {
      frontEnd_->ShowMessage(window::WindowRangeError(parsed.error), "Search Address Ranges",
                             MessageIcon::Error);
      // The dialog stays open with the text as typed, ready to be corrected.
      edit->setFocus();
      return;
    }
    searchRanges_ = typed;
    UserSettings().setValue(QString::fromUtf8(window::kRangesSetting), QString::fromStdString(typed));
    dialog.accept();
  });
  dialog.exec();
}

void MainWindow::OnViewHelp() {
  HelpDialog help(this);
  help.exec();
}

}  // namespace qm
