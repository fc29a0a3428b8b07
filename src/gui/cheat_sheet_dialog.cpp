#include "gui/cheat_sheet_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>

#include "gui/data/cheat_sheet.h"
#include "gui/dialog_units.h"
#include "gui/screen_fit.h"
#include "gui/translation.h"

namespace qm {

namespace {

constexpr int kSheetPointSize = 8;

class CheatSheetDialog final : public QDialog {
 public:
  explicit CheatSheetDialog(QWidget* owner) : QDialog(owner) {
    const CheatSheetLayout& sheet = SubnetCheatSheet();
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QCoreApplication::translate("CheatSheet", sheet.caption));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillmere.png")));
    setObjectName(QStringLiteral("IDD_SUBNET_CHEAT_SHEET"));
    // A dialog of its own does not take its owner's font: set the sheet
    // template's 8 points here, before the dialog units are measured.
    QFont sheetFont = QApplication::font();
    sheetFont.setPointSize(kSheetPointSize);
    setFont(sheetFont);
    const DialogUnits du(font());
    // On a screen too small for the sheet at this scale, it scrolls in a
    // dialog that fits.
    const QSize wanted = du.Size(sheet.cx, sheet.cy);
    const QSize room = RoomOnScreen(owner);
    QWidget* page = this;
    QSize size = wanted;
    if (room.isValid() && (wanted.width() > room.width() || wanted.height() > room.height())) {
      size = wanted.boundedTo(room).expandedTo(du.Size(60, 40));
      auto* area = new QScrollArea(this);
      area->setFrameShape(QFrame::NoFrame);
      area->setGeometry(QRect(QPoint(0, 0), size));
      page = new QWidget;
      page->resize(wanted);
      area->setWidget(page);
    }
    for (const CheatSheetCell& cell : sheet.cells) {
      auto* label = new QLabel(
          LocalCount(QCoreApplication::translate("CheatSheet", cell.text.c_str())), page);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      QRect place = du.Rect(cell.x, cell.y, cell.cx, cell.cy);
      // Wider fonts than the layout was made for: a text that does not fit
      // grows evenly to both sides, so it stays centred in its column.
      const int missing = label->sizeHint().width() - place.width();
      if (missing > 0) place.adjust(-(missing + 1) / 2, 0, (missing + 1) / 2, 0);
      label->setGeometry(place);
    }
    setFixedSize(size);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // There is no button to press: Enter closes the sheet as OK would.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      accept();
      return;
    }
    QDialog::keyPressEvent(event);  // Escape rejects
  }
};

}  // namespace

void OnSubnetCheatSheet(QWidget* owner) {
  CheatSheetDialog sheet(owner);
  QRect reference;
  QSize size = sheet.size();
  if (owner != nullptr) {
    const QWidget* window = owner->window();
    reference = window->frameGeometry();
    // The sheet's frame is not known before it is shown; the owner's frame
    // from the same window manager tells how much it adds.
    size += window->frameGeometry().size() - window->geometry().size();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    reference = screen->geometry();
  }
  const ScreenPoint at =
      CenteredPosition({reference.left(), reference.top(), reference.left() + reference.width(),
                        reference.top() + reference.height()},
                       size.width(), size.height());
  // An explicit position also keeps the dialog from placing itself; the
  // sheet may stand partly off the screen, as its owner may.
  sheet.move(at.x, at.y);
  sheet.exec();
}

}  // namespace qm
