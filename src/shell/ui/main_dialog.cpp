/*
 * Builds the main dialog from its template and turns Qt events into calls on the engine. The
 * constructor creates the front end, then the engine on top of it, then the menu and controls, and
 * OnInitDialog sets the starting state last. Button, list and menu signals lead to functions that
 * mostly take the engine, while key presses pass through an event filter installed on each
 * focusable control. Both done and closeEvent go through ShutDownForClose, which stops the front
 * end before the engine and may put the close off until a worker's call has unwound.
 */
#include "shell/ui/main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "adapters/adapter_search.h"
#include "engine/engine.h"
#include "exchanges/discovery.h"
#include "exchanges/exchange.h"
#include "exchanges/set_config.h"
#include "help/ui/about_dialog.h"
#include "help/ui/help_dialog.h"
#include "logging/activity.h"
#include "logging/ui/activity_menu.h"
#include "logging/ui/logging_command.h"
#include "params/current_params.h"
#include "params/ui/cheat_sheet_dialog.h"
#include "params/ui/read_only_edit.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/list_models.h"
#include "platform/ui/qt_front_end.h"
#include "shell/app_context.h"
#include "shell/ui/dialog_units.h"
#include "window/dialog_template.h"
#include "window/resource_ids.h"

// The images live in a static library: referencing its initialiser keeps
// them in the program.
static void InitQuillmereResources() { Q_INIT_RESOURCE(quillmere); }

namespace qm {

namespace {

// The seven images, numbered as the dialog uses them: the logo, the three
// menu-item pictures and the three context-menu pictures.
constexpr int kImageResources[7] = {IDB_LOGO, IDB_EXIT,  IDB_VIEW_HELP, IDB_ABOUT,
                                    IDB_COPY, IDB_CLEAR, IDB_SELECT_ALL};
// Menu commands that show an image, and the image's number.
constexpr std::pair<int, int> kMenuImages[] = {
    {ID_FILE_EXIT, 1}, {ID_HELP_VIEW_HELP, 2}, {ID_HELP_ABOUT, 3}};
// Disabled until a reader is selected.
constexpr int kNewParameterControls[] = {IDC_SET_CONFIG,      IDC_NEW_IP,     IDC_NEW_AUTOIP,
                                         IDC_NEW_DHCP,        IDC_NEW_BOOTP,  IDC_CLEAR_GATEWAY,
                                         IDC_NEW_SUBNET_BITS, IDC_NEW_GATEWAY};
// The buttons that Enter presses when they have the focus.
constexpr int kEnterButtons[] = {IDC_FIND_ADAPTERS, IDC_FIND_DEVICES, IDC_SET_CONFIG,
                                 IDC_SUBNET_CHEAT_SHEET};

// The resource number is the file name: a resource numbered 130 would be read from
// :/images/130.png. A file that is not there gives a null pixmap, not an error, so sizes and icons
// are taken only after isNull().
QPixmap LoadImage(int resource) { return QPixmap(QStringLiteral(":/images/%1.png").arg(resource)); }

}  // namespace

// Translates a Qt key to the Windows virtual-key code that KeyDown traces. The three ranges rely
// on Qt numbering these keys consecutively: Key_C is two past Key_A and gives 67, Key_F5 is four
// past Key_F1 and gives 116.
int VirtualKeyCode(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, a key of its own, so both must map to the one Tab code.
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
  // Qt numbers its non-character keys far above 255, so a special key not listed above gives 0,
  // while a Latin-1 key keeps its character code: Key_Plus is 43 and stays 43.
  return qtKey < 256 ? qtKey : 0;
}

CQuillmereDlg::CQuillmereDlg(AdapterQuery adapters) : QDialog(nullptr) {
  // Must run before OnInitDialog loads the icon and the images. The wrapper function stands
  // outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
  InitQuillmereResources();
  // Caption, system menu, minimise box and close box; fixed size, no
  // maximise box, shown in the task bar.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  const DialogTemplate& tmpl = MainDialogTemplate();
  setWindowTitle(QString::fromUtf8(tmpl.caption));
  // The application's sans font at the template's size stands in for the
  // template's "MS Shell Dlg"; its metrics give the dialog base units.
  QFont font = QApplication::font();
  font.setPointSize(tmpl.pointSize);
  setFont(font);
  // Set before the first MapDialogRect call, which sizes client_ below; every control position is
  // converted with these units too.
  units_ = DialogUnits(font);

  frontEnd_ = std::make_unique<QtFrontEnd>(this);
  ctx_ = std::make_unique<Engine>(*frontEnd_, std::move(adapters));

  BuildMenu();
  client_ = new QWidget(this);
  client_->setFixedSize(MapDialogRect(0, 0, tmpl.cx, tmpl.cy).size());
  // Needs client_ as the parent of the widgets, units_ for their positions and frontEnd_ to
  // register them with, so all three exist by now.
  BuildControls();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar_);
  layout->addWidget(client_);
  // Ties the dialog to its size hint, the menu bar plus the fixed-size client_, so the user cannot
  // resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  OnInitDialog();
}

CQuillmereDlg::~CQuillmereDlg() {
  // Covers a dialog destroyed without a completed close; after one, shutDown_ is set and neither
  // call is repeated.
  if (!shutDown_) {
    frontEnd_->Shutdown();
    ctx_->Shutdown();
  }
  // Reset by hand so that the engine goes while the front end it was given by reference still
  // exists, whatever the order of the members.
  ctx_.reset();
}

// Gives null for an id the template did not supply. Callers either test for that or compare it
// with a real widget, which null never equals.
QWidget* CQuillmereDlg::control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

QAction* CQuillmereDlg::action(int command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

QRect CQuillmereDlg::MapDialogRect(int x, int y, int cx, int cy) const {
  return units_.Rect(x, y, cx, cy);
}

// Walks the template once: each entry becomes a widget of its kind, is placed in client_, gets its
// focus policy and, if it has an id, is registered. The buttons are connected after the loop
// because control() finds a widget only once it is in controls_.
void CQuillmereDlg::BuildControls() {
  QWidget* previousTabStop = nullptr;
  for (const ControlTemplate& c : MainDialogTemplate().controls) {
    const QString text = QString::fromUtf8(c.text);
    const Qt::Alignment align = ToQtAlignment(c.align);
    QWidget* widget = nullptr;
    switch (c.kind) {
      case ControlKind::PushButton: {
        auto* button = new QPushButton(text, client_);
        // No button is a default one that Enter would press from elsewhere.
        button->setAutoDefault(false);
        button->setDefault(false);
        widget = button;
        break;
      }
      case ControlKind::ListView: {
        auto* list = new ReportListView(client_);
        if (c.id == IDC_ADAPTER_LIST) list->SetTable(new AdapterTableModel(list));
        if (c.id == IDC_DEVICE_LIST) list->SetTable(new ReaderTableModel(list));
        connect(list, &ReportListView::Clicked, this, [this, list, id = c.id] {
          // Rows still queued go in first, so the row clicked is the row meant.
          frontEnd_->Flush();
          if (id == IDC_ADAPTER_LIST) OnClickAdapterList(*ctx_, list->FirstSelectedRow());
          if (id == IDC_DEVICE_LIST) OnClickDeviceList(*ctx_, list->FirstSelectedRow());
        });
        widget = list;
        break;
      }
      case ControlKind::ListBox:
        widget = new ActivityListBox(kMaxActivityLines, client_);
        break;
      case ControlKind::Edit:
        if (c.readOnly) {
          widget = new CReadOnlyEdit(client_, align);
        } else {
          auto* edit = new QLineEdit(client_);
          edit->setAlignment(align | Qt::AlignVCenter);
          widget = edit;
        }
        break;
      case ControlKind::CheckBox:
        widget = new QCheckBox(text, client_);
        break;
      case ControlKind::GroupBox: {
        auto* group = new QGroupBox(text, client_);
        // A frame behind the controls it surrounds, not their parent.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->lower();
        widget = group;
        break;
      }
      case ControlKind::Static: {
        auto* label = new QLabel(text, client_);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(align | Qt::AlignTop);
        widget = label;
        break;
      }
      case ControlKind::Picture: {
        auto* picture = new QLabel(client_);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = picture;
        break;
      }
    }
    widget->setGeometry(MapDialogRect(c.x, c.y, c.cx, c.cy));
    if (c.kind == ControlKind::GroupBox) widget->lower();

    const bool focusable = c.kind != ControlKind::GroupBox && c.kind != ControlKind::Static &&
                           c.kind != ControlKind::Picture;
    if (!focusable) {
      widget->setFocusPolicy(Qt::NoFocus);
    } else if (c.tabStop) {
      widget->setFocusPolicy(Qt::StrongFocus);
      // Chains each tab stop to the one before it, so template order is tab order: stops A, B and
      // C give the pairs A-B and B-C. Controls without the tab stop flag take focus by click only
      // and leave the chain unbroken.
      if (previousTabStop) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    } else {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    // Lets KeyDown see Enter and F1 before the control itself handles them.
    if (focusable) widget->installEventFilter(this);

    // An entry with a negative id is still shown, but neither control() nor the front end can
    // reach it.
    if (c.id >= 0) {
      widget->setObjectName(QString::fromUtf8(c.name));
      controls_[c.id] = widget;
      frontEnd_->AddControl(c.id, widget);
    }
  }

  auto connectButton = [this](int id, auto handler) {
    // The cast gives null for a missing id as well as for a widget of another kind, so such an id
    // is left unconnected without an error.
    if (auto* button = qobject_cast<QPushButton*>(control(id))) {
      connect(button, &QPushButton::clicked, this, handler);
    }
  };
  connectButton(IDC_FIND_ADAPTERS, [this] { OnFindAdapters(*ctx_); });
  connectButton(IDC_FIND_DEVICES, [this] { OnFindDevices(*ctx_); });
  connectButton(IDC_SET_CONFIG, [this] { OnSetConfig(*ctx_); });
  connectButton(IDC_SUBNET_CHEAT_SHEET, [this] { OnSubnetCheatSheet(this); });
}

void CQuillmereDlg::BuildMenu() {
  menuBar_ = new QMenuBar(this);
  // Keeps the bar inside the window, where the layout places it, even on desktops that offer a
  // global menu bar.
  menuBar_->setNativeMenuBar(false);
  int index = 0;
  for (const MenuTemplate& m : MainMenuTemplate()) {
    QMenu* menu = menuBar_->addMenu(QString::fromUtf8(m.title));
    for (const MenuItemTemplate& item : m.items) {
      if (!item.text) {
        menu->addSeparator();
        continue;
      }
      QAction* act = menu->addAction(QString::fromUtf8(item.text));
      act->setData(item.command);
      act->setIconVisibleInMenu(true);
      actions_[item.command] = act;
      if (item.command == ID_HELP_MESSAGE_LOGGING) {
        // Its check mark tells whether the message log is on.
        act->setCheckable(true);
        act->setChecked(false);
      }
      connect(act, &QAction::triggered, this,
              [this, command = item.command] { OnCommand(command); });
    }
    // The index counts the menus from 0 in template order. It is captured by value because the
    // loop goes on changing it.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, index] { OnInitMenuPopup(menu, index); });
    ++index;
  }
}

void CQuillmereDlg::OnInitDialog() {
  // A system-menu "About" item has no place in Linux window managers' menus:
  // the About box is reached through Help -> "&About".
  const QIcon icon(QStringLiteral(":/icons/quillmere.png"));
  setWindowIcon(icon);
  setWindowTitle(QString::fromStdString(MainWindowTitle()));

  for (int id : kNewParameterControls) {
    if (QWidget* w = control(id)) w->setEnabled(false);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(control(IDC_NEW_SUBNET_BITS))) edit->setText(QString());

  images_[0] = LoadImage(kImageResources[0]);
  if (auto* logo = qobject_cast<QLabel*>(control(IDC_LOGO))) {
    // The picture control takes the size of the image set into it.
    logo->setPixmap(images_[0]);
    if (!images_[0].isNull()) logo->resize(images_[0].size());
  }
  for (int i : {4, 5, 6, 1, 2, 3})
    images_[static_cast<std::size_t>(i)] = LoadImage(kImageResources[i]);

  TraceDebug("Configure Help->View Help\n");
  if (QWidget* first = control(IDC_FIND_ADAPTERS)) first->setFocus(Qt::OtherFocusReason);
}

void CQuillmereDlg::OnInitMenuPopup(QMenu* menu, int index) {
  TraceDebug("OnInitMenuPopup: Index:%d SystemMenu:%s\n", index, "No");
  for (QAction* act : menu->actions()) {
    for (const auto& [command, image] : kMenuImages) {
      const QPixmap& pixmap = images_[static_cast<std::size_t>(image)];
      // A separator carries no data, so toInt() gives 0 for it and it matches no image unless a
      // command is numbered 0. A null pixmap leaves the item without an icon.
      if (act->data().toInt() == command && !pixmap.isNull()) act->setIcon(QIcon(pixmap));
    }
  }
}

void CQuillmereDlg::OnCommand(int command) {
  switch (command) {
    case ID_FILE_EXIT:
      // accept() leads to done(), so this exit goes through the same shutdown as the others and
      // can likewise be put off.
      accept();
      break;
    case ID_HELP_MESSAGE_LOGGING:
      // The command keeps the item's check mark itself.
      OnMessageLogging(*ctx_, menuBar_, this);
      break;
    case ID_HELP_WEBSITE:
      OpenWebsite();
      break;
    case ID_HELP_VIEW_HELP:
      OnViewHelp();
      break;
    case ID_HELP_ABOUT: {
      CAboutDlg about(this);
      about.exec();
      break;
    }
    default:
      break;
  }
}

void CQuillmereDlg::OnViewHelp() {
  CHelpDlg help(this);
  help.exec();
}

// Returns true when the key has been dealt with and must not reach the widget.
bool CQuillmereDlg::KeyDown(QWidget* widget, QKeyEvent* event) {
  const int key = event->key();
  // Alt combinations and F10 are system keys, not ordinary key presses.
  const bool systemKey =
      (event->modifiers() & Qt::AltModifier) || key == Qt::Key_Alt || key == Qt::Key_F10;
  if (!systemKey && widget == control(IDC_SUBNET_CHEAT_SHEET)) {
    TraceDebug("Key Pressed: %d\n", VirtualKeyCode(key));
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      for (int id : kEnterButtons) {
        // Enter on a listed button is used up even if the button is disabled; it then simply does
        // nothing.
        if (widget == control(id)) {
          auto* button = qobject_cast<QPushButton*>(widget);
          if (button && button->isEnabled()) button->click();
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

bool CQuillmereDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
      // The result goes straight back to Qt: true stops the event here, false lets the control
      // handle the key as usual.
      return KeyDown(widget, static_cast<QKeyEvent*>(event));
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Gets the keys that the focused control ignored and Qt passed up to the dialog. Left to QDialog,
// Enter could press a default button and Escape would call reject().
void CQuillmereDlg::keyPressEvent(QKeyEvent* event) {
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

void CQuillmereDlg::contextMenuEvent(QContextMenuEvent* event) {
  // A menu asked for from the keyboard has no mouse position, so (-1, -1) is passed to mark that
  // case.
  const QPoint at =
      event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos();
  ShowActivityContextMenu(*frontEnd_, this,
                          qobject_cast<ActivityListBox*>(control(IDC_ACTIVITY_LIST)), at);
  event->accept();
}

// Empty, so a call to reject() closes nothing. The close box still works because closeEvent calls
// QDialog::done itself instead of relying on reject().
void CQuillmereDlg::reject() {}

// Returns true once everything is shut down and the close may go on. It may be called repeatedly:
// each retry calls frontEnd_->Shutdown() again, and only the pass that finds no open worker call
// shuts the engine down and sets shutDown_.
bool CQuillmereDlg::ShutDownForClose(int result) {
  if (shutDown_) return true;
  frontEnd_->Shutdown();
  if (frontEnd_->InsideWorkerCall()) {
    // A worker's message box is still open further down this thread's
    // stack; the close finishes once it has unwound.
    QTimer::singleShot(0, this, [this, result] { done(result); });
    // The zero timer calls done() from the event loop with the same result. If the worker's call
    // is still open by then, that pass arms another timer, and so on until it has unwound.
    return false;
  }
  ctx_->Shutdown();
  shutDown_ = true;
  return true;
}

void CQuillmereDlg::done(int result) {
  // On false the dialog stays open and exec() keeps running; the timer brings the same result back
  // here later.
  if (!ShutDownForClose(result)) return;
  QDialog::done(result);
}

void CQuillmereDlg::closeEvent(QCloseEvent* event) {
  if (!ShutDownForClose(QDialog::Rejected)) {
    // Ignoring the event keeps the window up for now; the pending timer then closes it through
    // done(), without another close event being needed from the user.
    event->ignore();
    return;
  }
  // The base version is called directly because the shutdown is already complete; it hides the
  // dialog and lets exec() return.
  QDialog::done(QDialog::Rejected);
  event->accept();
}

}  // namespace qm
