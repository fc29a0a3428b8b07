#include "gui/main_window.h"

#include <qdrawutil.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <functional>
#include <system_error>
#include <utility>

#include "base/text.h"
#include "base/trace.h"
#include "engine/address_range.h"
#include "engine/change_decision.h"
#include "gui/data/current_params.h"
#include "gui/data/set_checks.h"
#include "engine/firewall_hint.h"
#include "engine/reader_service.h"
#include "engine/validation.h"
#include "gui/about_dialog.h"
#include "gui/activity_menu.h"
#include "gui/cheat_sheet_dialog.h"
#include "gui/data/dialog_template.h"
#include "gui/data/resource_ids.h"
#include "gui/dialog_units.h"
#include "gui/help_dialog.h"
#include "gui/list_controls.h"
#include "gui/list_models.h"
#include "gui/logging_command.h"
#include "gui/qt_front_end.h"
#include "gui/read_only_edit.h"
#include "gui/reader_export.h"
#include "gui/screen_fit.h"
#include "gui/translation.h"

// The images live in a static library: referencing its initialiser keeps
// them in the program.
static void InitQuillmereResources() { Q_INIT_RESOURCE(quillmere); }

namespace qm {

namespace {

// An engine text for a message box: its lines end with CR LF, as the box's
// texts (and their translations' keys) do.
std::string BoxText(std::string_view text) {
  std::string box;
  box.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) box.push_back('\r');
    box.push_back(text[i]);
  }
  return box;
}

// A text of the window in the user's language; English without a catalogue.
QString Tr(const char* text) { return QCoreApplication::translate("MainWindow", text); }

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

std::atomic<bool> g_operationThreadFails{false};

// Where the reader filter goes: beside "Find Reader Devices", above the
// right edge of the reader list (dialog units).
constexpr int kFilterX = 450, kFilterY = 7, kFilterCx = 70, kFilterCy = 14;

// Resizing (dialog units). The lists never get shorter than a header and
// three rows, the left column's lists never narrower than kMinLeftListCx.
constexpr int kMinListCy = 56;
constexpr int kMinLeftListCx = 200;
// At the smallest height the parameter area still shows this much below
// "Set Network Configuration"; only the hints under it need scrolling.
constexpr int kBelowSetCy = 4;
// Between the activity list and the search hint below it.
constexpr int kHintGapCy = 3;
// Extra width: this share (percent) widens the left column's lists, the rest
// the reader list.
constexpr int kLeftSharePercent = 40;

// What a screen reader calls each control that has no text of its own: an
// edit by its label, a list by what it lists. The new modes say "New" as
// the new edits do, since the current ones carry the same texts.
constexpr std::pair<int, const char*> kAccessibleNames[] = {
    {IDC_CUR_MAC, QT_TRANSLATE_NOOP("MainWindow", "MAC Address")},
    {IDC_CUR_IP, QT_TRANSLATE_NOOP("MainWindow", "IP Address")},
    {IDC_CUR_GATEWAY, QT_TRANSLATE_NOOP("MainWindow", "Gateway")},
    {IDC_CUR_SUBNET_BITS, QT_TRANSLATE_NOOP("MainWindow", "# Subnet Bits")},
    {IDC_NEW_IP, QT_TRANSLATE_NOOP("MainWindow", "New IP Address")},
    {IDC_NEW_GATEWAY, QT_TRANSLATE_NOOP("MainWindow", "New Gateway")},
    {IDC_NEW_SUBNET_BITS, QT_TRANSLATE_NOOP("MainWindow", "New # Subnet Bits")},
    {IDC_NEW_AUTOIP, QT_TRANSLATE_NOOP("MainWindow", "New AutoIP")},
    {IDC_NEW_DHCP, QT_TRANSLATE_NOOP("MainWindow", "New DHCP")},
    {IDC_NEW_BOOTP, QT_TRANSLATE_NOOP("MainWindow", "New BootP")},
    {IDC_ADAPTER_LIST, QT_TRANSLATE_NOOP("MainWindow", "Network adapters")},
    {IDC_DEVICE_LIST, QT_TRANSLATE_NOOP("MainWindow", "Reader devices")},
    {IDC_ACTIVITY_LIST, QT_TRANSLATE_NOOP("MainWindow", "Activity")},
    {IDC_LOGO, QT_TRANSLATE_NOOP("MainWindow", "Quillmere logo")}};

// What a screen reader adds when the list takes the focus.
constexpr std::pair<int, const char*> kAccessibleDescriptions[] = {
    {IDC_ADAPTER_LIST,
     QT_TRANSLATE_NOOP("MainWindow", "Choose the adapter that faces the readers")},
    {IDC_DEVICE_LIST,
     QT_TRANSLATE_NOOP("MainWindow", "Choose a reader to see and change its network parameters")},
    {IDC_ACTIVITY_LIST,
     QT_TRANSLATE_NOOP("MainWindow", "What the searches and changes did, newest last")}};

// Alt and the underlined letter press each button; no letter is taken twice,
// nor by the menus (F, H).
constexpr std::pair<int, const char*> kMnemonicTexts[] = {
    {IDC_FIND_ADAPTERS, QT_TRANSLATE_NOOP("MainWindow", "Find Network &Adapters")},
    {IDC_FIND_DEVICES, QT_TRANSLATE_NOOP("MainWindow", "Find &Reader Devices")},
    {IDC_NEW_AUTOIP, QT_TRANSLATE_NOOP("MainWindow", "Auto&IP")},
    {IDC_NEW_DHCP, QT_TRANSLATE_NOOP("MainWindow", "&DHCP")},
    {IDC_NEW_BOOTP, QT_TRANSLATE_NOOP("MainWindow", "&BootP")},
    {IDC_CLEAR_GATEWAY, QT_TRANSLATE_NOOP("MainWindow", "Clear &Gateway")},
    {IDC_SUBNET_CHEAT_SHEET, QT_TRANSLATE_NOOP("MainWindow", "&Subnet Cheat Sheet")},
    {IDC_SET_CONFIG, QT_TRANSLATE_NOOP("MainWindow", "Set &Network Configuration")}};

// Tab goes down the left column, then down the right one, as the controls
// are laid out: the activity list comes after the adapters it reports on,
// and the new parameters right after the reader they are for.
constexpr int kTabOrder[] = {IDC_FIND_ADAPTERS, IDC_ADAPTER_LIST,       IDC_ACTIVITY_LIST,
                             IDC_FIND_DEVICES,  IDC_READER_FILTER,      IDC_DEVICE_LIST,
                             IDC_NEW_IP,        IDC_NEW_GATEWAY,        IDC_NEW_SUBNET_BITS,
                             IDC_NEW_AUTOIP,    IDC_NEW_DHCP,           IDC_NEW_BOOTP,
                             IDC_CLEAR_GATEWAY, IDC_SUBNET_CHEAT_SHEET, IDC_SET_CONFIG};

// A group frame whose top line runs through the middle of its title, as the
// template's layout was made for. Styles that draw the line below the title
// would draw it through the MAC Address edit just under it.
class GroupFrame final : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

  // The frame's top line, from the group's top.
  int FrameTop() const { return fontMetrics().height() / 2; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    // Etched lines of our own: a style's group frame may move its top line
    // down by the title's height.
    qDrawShadeRect(&painter, rect().adjusted(0, FrameTop(), 0, 0), palette(), true, 1, 0);
    const QString text = title();
    if (text.isEmpty()) return;
    const QFontMetrics metrics = fontMetrics();
    const int gap = metrics.averageCharWidth() / 2;
    const QRect titleRect(metrics.averageCharWidth(), 0, metrics.horizontalAdvance(text) + 2 * gap,
                          metrics.height());
    // The title breaks the line.
    painter.fillRect(titleRect, palette().brush(QPalette::Window));
    painter.drawItemText(titleRect, Qt::AlignCenter | Qt::TextHideMnemonic, palette(), isEnabled(),
                         text, QPalette::WindowText);
  }
};

ScalableImage LoadImage(int resource) {
  const char* name = "";
  switch (resource) {
    case IDB_LOGO: name = "logo"; break;
    case IDB_EXIT: name = "exit"; break;
    case IDB_VIEW_HELP: name = "help"; break;
    case IDB_ABOUT: name = "about"; break;
    case IDB_COPY: name = "copy"; break;
    case IDB_CLEAR: name = "clear"; break;
    case IDB_SELECT_ALL: name = "select-all"; break;
    default: break;
  }
  return ScalableImage(QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)));
}

// The client area: the template's size unless the window is resized; every
// resize lays the controls out again.
class ClientArea final : public QWidget {
 public:
  ClientArea(QSize templateSize, std::function<void()> layOut, QWidget* parent)
      : QWidget(parent), templateSize_(templateSize), layOut_(std::move(layOut)) {}

  QSize sizeHint() const override { return templateSize_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    layOut_();
  }
  // Moved to a screen of another scale, the logo is drawn again for it.
  bool event(QEvent* event) override {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ScreenChangeInternal) layOut_();
    return handled;
  }

 private:
  QSize templateSize_;
  std::function<void()> layOut_;
};

}  // namespace

int VirtualKeyCode(int qtKey) {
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
  return qtKey < 256 ? qtKey : 0;
}

MainWindow::MainWindow(AdapterQuery adapters) : QDialog(nullptr) {
  InitQuillmereResources();
  // Caption, system menu, minimise, maximise and close boxes; shown in the
  // task bar.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  const DialogTemplate& tmpl = MainDialogTemplate();
  setWindowTitle(QString::fromUtf8(tmpl.caption));
  // The application's sans font at the template's size stands in for the
  // template's "MS Shell Dlg"; its metrics give the dialog base units.
  QFont font = QApplication::font();
  font.setPointSize(tmpl.pointSize);
  setFont(font);
  units_ = DialogUnits(font);

  frontEnd_ = std::make_unique<QtFrontEnd>(this);
  service_ = std::make_unique<ReaderService>(*frontEnd_, std::move(adapters));
  // The ranges the last run searched; a search checks them again, since the
  // file may have been edited.
  searchRanges_ = QSettings(QStringLiteral("quillmere"), QStringLiteral("quillmere"))
                      .value(QStringLiteral("search/ranges"))
                      .toString()
                      .toStdString();

  BuildMenu();
  templateSize_ = MapDialogRect(0, 0, tmpl.cx, tmpl.cy).size();
  client_ = new ClientArea(
      templateSize_, [this] { LayoutControls(); }, this);
  client_->resize(templateSize_);
  BuildGroupArea();
  BuildControls();
  // Plain text that wraps, selectable so that a command can be copied; no
  // tab stop, a screen reader reads it as the window's text.
  searchHint_ = new QLabel(client_);
  searchHint_->setObjectName(QStringLiteral("searchHint"));
  searchHint_->setTextFormat(Qt::PlainText);
  searchHint_->setWordWrap(true);
  searchHint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  searchHint_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  searchHint_->hide();
  client_->setMinimumSize(MinimumClientSize());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar_);
  layout->addWidget(client_);

  InitWindow();
  resize(OpeningSize());
}

MainWindow::~MainWindow() { ShutDown(); }

void MainWindow::SetOperationThreadFailsForTesting(bool fails) { g_operationThreadFails = fails; }

QWidget* MainWindow::control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

QAction* MainWindow::action(int command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

QRect MainWindow::MapDialogRect(int x, int y, int cx, int cy) const {
  return units_.Rect(x, y, cx, cy);
}

void MainWindow::BuildGroupArea() {
  // The two parameter groups and everything inside them, in template pixels.
  for (const ControlTemplate& c : MainDialogTemplate().controls) {
    if (c.kind == ControlKind::GroupBox) groupRect_ |= MapDialogRect(c.x, c.y, c.cx, c.cy);
  }
  groupArea_ = new QScrollArea(client_);
  groupArea_->setObjectName(QStringLiteral("parameterArea"));
  groupArea_->setFrameShape(QFrame::NoFrame);
  groupArea_->setFocusPolicy(Qt::NoFocus);
  groupArea_->setWidgetResizable(false);
  groupArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  groupArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The groups and the margin below them, as the template has them.
  groupContent_ = new QWidget;
  groupContent_->resize(groupRect_.width(), templateSize_.height() - groupRect_.y());
  groupArea_->setWidget(groupContent_);
  groupArea_->setGeometry(groupRect_.x(), groupRect_.y(), templateSize_.width() - groupRect_.x(),
                          groupContent_->height());

  // The keyboard reaching a control the area has scrolled away brings it
  // into view, however the focus came there (Tab from the lists, an
  // operation handing the focus to Set).
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && groupContent_->isAncestorOf(now)) {
      groupArea_->ensureWidgetVisible(now, 0, units_.Y(kBelowSetCy));
    }
  });
}

QRect MainWindow::TemplateRect(int id) const {
  if (const auto it = fitted_.find(id); it != fitted_.end()) return it->second;
  if (id == IDC_READER_FILTER) return MapDialogRect(kFilterX, kFilterY, kFilterCx, kFilterCy);
  for (const ControlTemplate& c : MainDialogTemplate().controls) {
    if (c.id == id) return MapDialogRect(c.x, c.y, c.cx, c.cy);
  }
  return {};
}

QSize MainWindow::MinimumClientSize() const {
  const QRect adapters = TemplateRect(IDC_ADAPTER_LIST);
  const QRect activity = TemplateRect(IDC_ACTIVITY_LIST);
  const QRect readers = TemplateRect(IDC_DEVICE_LIST);
  const QRect set = TemplateRect(IDC_SET_CONFIG);
  const int minList = units_.Y(kMinListCy);
  const int width = templateSize_.width() - (adapters.width() - units_.X(kMinLeftListCx));
  // Left: both lists at their shortest. Right: the reader list at its
  // shortest, then the groups down to just below Set.
  const int left =
      templateSize_.height() - (adapters.height() - minList) - (activity.height() - minList);
  const int right = readers.y() + minList + (groupRect_.y() - readers.y() - readers.height()) +
                    (set.y() + set.height() + units_.Y(kBelowSetCy) - groupRect_.y());
  return {width, std::max(left, right)};
}

QSize MainWindow::OpeningSize() const {
  QSize size = sizeHint();
  const QSize room = RoomOnScreen(this);
  if (room.isValid()) size = size.boundedTo(room);
  return size.expandedTo(minimumSizeHint());
}

void MainWindow::LayoutControls() {
  if (!groupArea_) return;
  const QSize size = client_->size();
  const int dw = size.width() - templateSize_.width();
  const int dh = size.height() - templateSize_.height();
  auto place = [this](int id, const QRect& rect) {
    if (QWidget* widget = control(id)) widget->setGeometry(rect);
  };
  const QRect adapters = TemplateRect(IDC_ADAPTER_LIST);
  const QRect activity = TemplateRect(IDC_ACTIVITY_LIST);
  const QRect readers = TemplateRect(IDC_DEVICE_LIST);
  const QRect logo = TemplateRect(IDC_LOGO);
  const int minList = units_.Y(kMinListCy);

  // Extra width goes to both columns' lists; a narrower window takes it
  // from the left column alone, since the parameter groups keep their size.
  const int leftShare = dw >= 0 ? dw * kLeftSharePercent / 100
                                : std::max(dw, units_.X(kMinLeftListCx) - adapters.width());
  const int rightShare = dw >= 0 ? dw - leftShare : 0;

  // Left column: the activity list takes the extra height; when it is at
  // its shortest, the adapter list gives up height too. The logo keeps its
  // distance below the activity list.
  const int leftWidth = adapters.width() + leftShare;
  // A search hint takes its height, wrapped to the column, from the
  // activity list above it, so that it shows whole.
  const bool hinted = searchHint_ && !searchHint_->isHidden();
  const int hintHeight = hinted ? searchHint_->heightForWidth(leftWidth) : 0;
  const int hintRoom = hinted ? hintHeight + units_.Y(kHintGapCy) : 0;
  int activityHeight = activity.height() + dh - hintRoom;
  const int shortBy = std::max(0, minList - activityHeight);
  activityHeight = std::max(activityHeight, minList);
  const int adapterHeight = std::max(minList, adapters.height() - shortBy);
  place(IDC_ADAPTER_LIST, {adapters.x(), adapters.y(), leftWidth, adapterHeight});
  const int activityTop =
      adapters.y() + adapterHeight + (activity.y() - adapters.y() - adapters.height());
  place(IDC_ACTIVITY_LIST, {activity.x(), activityTop, leftWidth, activityHeight});
  if (hinted) {
    searchHint_->setGeometry(activity.x(), activityTop + activityHeight + units_.Y(kHintGapCy),
                             leftWidth, hintHeight);
  }
  if (auto* picture = qobject_cast<QLabel*>(control(IDC_LOGO))) {
    const int top = activityTop + activityHeight + hintRoom +
                    (logo.y() - activity.y() - activity.height());
    const ScalableImage& image = images_[0];
    if (image.isNull()) {
      picture->move(logo.x(), top);
    } else {
      // Narrower than the image, the column shows it scaled down rather
      // than under the parameter groups.
      const int room = std::max(1, adapters.x() + leftWidth - logo.x());
      const QSize shown = image.width() <= room
                              ? image.size()
                              : image.size().scaled(room, image.height(), Qt::KeepAspectRatio);
      // Drawn for this screen's device pixels, again when the size or the
      // screen's scale changes.
      const qreal ratio = picture->devicePixelRatioF();
      const QPixmap now = picture->pixmap();
      if (now.deviceIndependentSize().toSize() != shown || now.devicePixelRatio() != ratio) {
        picture->setPixmap(image.pixmap(shown, ratio));
      }
      picture->setGeometry(QRect(QPoint(logo.x(), top), shown));
    }
  }

  // Right column: the button and the filter move with it, the filter and
  // the reader list widen, the reader list takes the extra height.
  place(IDC_FIND_DEVICES, TemplateRect(IDC_FIND_DEVICES).translated(leftShare, 0));
  const QRect filter = TemplateRect(IDC_READER_FILTER);
  place(IDC_READER_FILTER,
        {filter.x() + leftShare, filter.y(), filter.width() + rightShare, filter.height()});
  const int readerHeight = std::max(minList, readers.height() + dh);
  place(IDC_DEVICE_LIST,
        {readers.x() + leftShare, readers.y(), readers.width() + rightShare, readerHeight});

  // The parameter groups keep their size below the reader list, down to the
  // bottom of the window; with less height than they need, their area
  // scrolls. Its scroll bar goes into the margin right of the groups.
  const int groupLeft = groupRect_.x() + leftShare;
  const int groupTop =
      readers.y() + readerHeight + (groupRect_.y() - readers.y() - readers.height());
  const int barWidth = groupArea_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                        groupArea_->verticalScrollBar());
  groupArea_->setGeometry(groupLeft, groupTop,
                          std::min(groupContent_->width() + barWidth, size.width() - groupLeft),
                          std::max(0, size.height() - groupTop));
}

namespace {

// A control's text as it shows, without the mnemonic marks.
QString ShownText(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') text.remove(i, 1);  // "&&" keeps one
  }
  return text;
}

// How much wider than now a control must be for its text to show whole:
// the text's advance against the room the style leaves it.
int MissingWidth(QWidget* widget) {
  const QFontMetrics metrics = widget->fontMetrics();
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // The style's own padding beside the text, as its size hint has it.
    const int padding = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    return metrics.horizontalAdvance(ShownText(button->text())) + padding - room.width();
  }
  if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return metrics.horizontalAdvance(ShownText(box->text())) - room.width();
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    // GroupFrame's title: one average letter in, half a letter of gap each side.
    return metrics.horizontalAdvance(group->title()) + 3 * metrics.averageCharWidth() -
           group->width();
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text().isEmpty()) return 0;
    const QRect room = label->contentsRect();
    // A wrapping label keeps its width while its lines fit its height; a
    // word longer than the line widens it.
    int longestWord = 0;
    for (const QString& word : label->text().split(u' ', Qt::SkipEmptyParts)) {
      longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    }
    if (longestWord > room.width()) return longestWord - room.width();
    if (label->heightForWidth(room.width()) <= room.height()) return 0;
    // Too many lines: as wide as the lines need to fit the height.
    int width = room.width();
    const int whole = metrics.horizontalAdvance(label->text()) + metrics.averageCharWidth();
    while (width < whole && label->heightForWidth(width) > room.height()) {
      width += metrics.averageCharWidth();
    }
    return width - room.width();
  }
  return 0;
}

}  // namespace

QRect MainWindow::FitToText(QWidget* widget, const QRect& rect, TextAlign align) const {
  const int missing = MissingWidth(widget);
  if (missing <= 0) return rect;
  switch (align) {
    case TextAlign::Left:
      return rect.adjusted(0, 0, missing, 0);
    case TextAlign::Right:
      return rect.adjusted(-missing, 0, 0, 0);
    case TextAlign::Center:
      break;
  }
  return rect.adjusted(-missing / 2, 0, missing - missing / 2, 0);
}

void MainWindow::BuildControls() {
  QWidget* previousTabStop = nullptr;
  // Each text control with its template, for the widths the translation needs.
  std::vector<std::pair<const ControlTemplate*, QWidget*>> texts;
  for (const ControlTemplate& c : MainDialogTemplate().controls) {
    const QString text = *c.text ? Tr(c.text) : QString();
    const Qt::Alignment align = ToQtAlignment(c.align);
    // The parameter groups' controls go into their scrolling area, at the
    // same places relative to the groups.
    const QRect rect = MapDialogRect(c.x, c.y, c.cx, c.cy);
    const bool inGroups = groupRect_.contains(rect);
    QWidget* const parent = inGroups ? groupContent_ : client_;
    QWidget* widget = nullptr;
    switch (c.kind) {
      case ControlKind::PushButton: {
        auto* button = new QPushButton(text, parent);
        // No button is a default one that Enter would press from elsewhere.
        button->setAutoDefault(false);
        button->setDefault(false);
        widget = button;
        break;
      }
      case ControlKind::ListView: {
        auto* list = new ReportListView(parent);
        if (c.id == IDC_ADAPTER_LIST) {
          list->SetTable(new AdapterTableModel(list));
          auto adapterChosen = [this, list] {
            // Rows still queued go in first, so the row chosen is the row meant.
            frontEnd_->Flush();
            AdapterChosen(list->FirstSelectedRow());
          };
          connect(list, &ReportListView::Clicked, this, adapterChosen);
          // The keyboard chooses an adapter as a click does.
          connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                  [this, adapterChosen] {
                    if (!frontEnd_->Applying() && !frontEnd_->IsShutDown()) adapterChosen();
                  });
        }
        if (c.id == IDC_DEVICE_LIST) {
          auto* view = new ReaderViewModel(list);
          list->SetTable(new ReaderTableModel(list), view);
          connect(list, &ReportListView::Clicked, this, [this] { ReaderSelectionChanged(true); });
          // However the selection moves (keys, right button, Ctrl and Shift,
          // the filter), the group shows the reader Set will act on.
          connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                  [this] { ReaderSelectionChanged(true); });
          connect(view, &QAbstractItemModel::layoutChanged, this,
                  [this] { ReaderSelectionChanged(false); });
          connect(view, &QAbstractItemModel::rowsRemoved, this,
                  [this] { ReaderSelectionChanged(false); });
          // A reader found to share its address loses its configuration:
          // the group shows it again when it is the one shown.
          connect(view, &QAbstractItemModel::dataChanged, this,
                  [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                    if (!roles.contains(Qt::DecorationRole)) return;
                    shownReaderRow_ = -1;
                    ReaderSelectionChanged(false);
                  });
          // The front end empties the group itself when the readers are cleared.
          connect(view, &QAbstractItemModel::modelReset, this, [this] { shownReaderRow_ = -1; });
          list->setContextMenuPolicy(Qt::CustomContextMenu);
          connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            ShowReaderMenu(list->viewport()->mapToGlobal(at));
          });
        }
        widget = list;
        break;
      }
      case ControlKind::ListBox:
        widget = new ActivityListBox(kMaxActivityLines, parent);
        break;
      case ControlKind::Edit:
        if (c.readOnly) {
          widget = new ReadOnlyEdit(parent, align);
        } else {
          auto* edit = new QLineEdit(parent);
          edit->setAlignment(align | Qt::AlignVCenter);
          widget = edit;
        }
        break;
      case ControlKind::CheckBox:
        widget = new QCheckBox(text, parent);
        break;
      case ControlKind::GroupBox: {
        auto* group = new GroupFrame(text, parent);
        // A frame behind the controls it surrounds, not their parent.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->lower();
        widget = group;
        break;
      }
      case ControlKind::Static: {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(align | Qt::AlignTop);
        widget = label;
        break;
      }
      case ControlKind::Picture: {
        auto* picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = picture;
        break;
      }
    }
    widget->setGeometry(inGroups ? rect.translated(-groupRect_.topLeft()) : rect);
    if (c.kind == ControlKind::GroupBox) widget->lower();
    if (*c.text) texts.emplace_back(&c, widget);

    const bool focusable = c.kind != ControlKind::GroupBox && c.kind != ControlKind::Static &&
                           c.kind != ControlKind::Picture;
    if (!focusable) {
      widget->setFocusPolicy(Qt::NoFocus);
    } else if (c.tabStop) {
      widget->setFocusPolicy(Qt::StrongFocus);
      if (previousTabStop) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    } else {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    if (focusable) widget->installEventFilter(this);

    if (c.id >= 0) {
      widget->setObjectName(QString::fromUtf8(c.name));
      controls_[c.id] = widget;
      frontEnd_->AddControl(c.id, widget);
    }
  }

  for (const auto& [id, name] : kAccessibleNames) {
    if (QWidget* widget = control(id)) widget->setAccessibleName(Tr(name));
  }
  for (const auto& [id, description] : kAccessibleDescriptions) {
    if (QWidget* widget = control(id)) {
      widget->setAccessibleDescription(Tr(description));
    }
  }
  for (const auto& [id, text] : kMnemonicTexts) {
    if (auto* button = qobject_cast<QAbstractButton*>(control(id))) {
      button->setText(Tr(text));
    }
  }
  // A translation longer than the English text the template was made for
  // widens its control, to the side away from its alignment (buttons and
  // centred labels to both): nothing is cut. The English layout stays as
  // the template has it.
  for (const auto& [c, widget] : texts) {
    const char* english = c->text;
    for (const auto& [id, text] : kMnemonicTexts) {
      if (id == c->id) english = text;
    }
    if (Tr(english) == QString::fromUtf8(english)) continue;
    const TextAlign align = c->kind == ControlKind::PushButton ? TextAlign::Center
                            : c->kind == ControlKind::Static   ? c->align
                                                               : TextAlign::Left;
    const QRect fitted = FitToText(widget, widget->geometry(), align);
    if (fitted == widget->geometry()) continue;
    widget->setGeometry(fitted);
    if (c->id >= 0) {
      fitted_[c->id] = widget->parentWidget() == groupContent_
                           ? fitted.translated(groupRect_.topLeft())
                           : fitted;
    }
  }

  // The reader filter is the window's own, not the template's: it comes in
  // the tab order between "Find Reader Devices" and the reader list.
  auto* filter = new QLineEdit(client_);
  filter->setObjectName(QStringLiteral("IDC_READER_FILTER"));
  filter->setPlaceholderText(Tr(QT_TRANSLATE_NOOP("MainWindow", "Filter readers")));
  filter->setAccessibleName(Tr(QT_TRANSLATE_NOOP("MainWindow", "Filter readers")));
  filter->setClearButtonEnabled(true);
  // The clear button Qt adds has no name of its own.
  for (QToolButton* clear : filter->findChildren<QToolButton*>()) {
    clear->setAccessibleName(Tr(QT_TRANSLATE_NOOP("MainWindow", "Clear filter")));
  }
  // A magnifying glass at its start tells it from the button beside it, in
  // a light or a dark theme; the desktop's own sign where its theme has one.
  const QIcon search = QIcon::fromTheme(QStringLiteral("edit-find"),
                                        ScalableImage(QStringLiteral(":/images/search.svg")).icon());
  QAction* searchSign = filter->addAction(search, QLineEdit::LeadingPosition);
  searchSign->setObjectName(QStringLiteral("searchSign"));
  searchSign->setText(Tr(QT_TRANSLATE_NOOP("MainWindow", "Filter readers")));
  connect(searchSign, &QAction::triggered, filter,
          [filter] { filter->setFocus(Qt::MouseFocusReason); });
  for (QToolButton* sign : filter->findChildren<QToolButton*>()) {
    if (sign->defaultAction() == searchSign) {
      sign->setObjectName(QStringLiteral("searchSign"));
      sign->setAccessibleName(searchSign->text());
    }
  }
  filter->setGeometry(MapDialogRect(kFilterX, kFilterY, kFilterCx, kFilterCy));
  filter->setFocusPolicy(Qt::StrongFocus);
  filter->installEventFilter(this);
  controls_[IDC_READER_FILTER] = filter;
  for (std::size_t i = 0; i + 1 < std::size(kTabOrder); ++i) {
    QWidget* before = control(kTabOrder[i]);
    QWidget* after = control(kTabOrder[i + 1]);
    if (before && after) QWidget::setTabOrder(before, after);
  }
  if (auto* readers = qobject_cast<ReportListView*>(control(IDC_DEVICE_LIST))) {
    auto* view = static_cast<ReaderViewModel*>(readers->ViewModel());
    connect(filter, &QLineEdit::textChanged, this, [this, view](const QString& text) {
      // Rows still queued are filtered with the others.
      frontEnd_->Flush();
      view->SetFilterText(text);
    });
  }

  auto connectButton = [this](int id, auto handler) {
    if (auto* button = qobject_cast<QPushButton*>(control(id))) {
      connect(button, &QPushButton::clicked, this, handler);
    }
  };
  connectButton(IDC_FIND_ADAPTERS, [this] { OnFindAdapters(); });
  connectButton(IDC_FIND_DEVICES, [this] { OnFindDevices(); });
  connectButton(IDC_SET_CONFIG, [this] { OnSetConfig(); });
  connectButton(IDC_SUBNET_CHEAT_SHEET, [this] { OnSubnetCheatSheet(this); });
}

void MainWindow::BuildMenu() {
  menuBar_ = new QMenuBar(this);
  menuBar_->setAccessibleName(Tr(QT_TRANSLATE_NOOP("MainWindow", "Menu bar")));
  menuBar_->setNativeMenuBar(false);
  int index = 0;
  for (const MenuTemplate& m : MainMenuTemplate()) {
    QMenu* menu = menuBar_->addMenu(Tr(m.title));
    menu->setAccessibleName(Tr(m.title).remove(QLatin1Char('&')));
    if (index == 0) {
      // The window's own item, ahead of the template's Exit.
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
    for (const MenuItemTemplate& item : m.items) {
      if (!item.text) {
        menu->addSeparator();
        continue;
      }
      QAction* act = menu->addAction(Tr(item.text));
      act->setData(item.command);
      act->setIconVisibleInMenu(true);
      actions_[item.command] = act;
      if (item.command == ID_HELP_MESSAGE_LOGGING) {
        // Its check mark tells whether the message log is on.
        act->setCheckable(true);
        act->setChecked(false);
      }
      connect(act, &QAction::triggered, this,
              [this, command = item.command] { RunCommand(command); });
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu, index] { MenuAboutToShow(menu, index); });
    ++index;
  }
}

void MainWindow::InitWindow() {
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
    logo->setPixmap(images_[0].pixmap(logo->devicePixelRatioF()));
    if (!images_[0].isNull()) logo->resize(images_[0].size());
  }
  for (int i : {4, 5, 6, 1, 2, 3})
    images_[static_cast<std::size_t>(i)] = LoadImage(kImageResources[i]);

  TraceDebug("Configure Help->View Help\n");
  if (QWidget* first = control(IDC_FIND_ADAPTERS)) first->setFocus(Qt::OtherFocusReason);
}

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

namespace {

constexpr const char* kRangesSetting = "search/ranges";

// The user's settings file (~/.config/quillmere/quillmere.conf).
QSettings UserSettings() { return QSettings(QStringLiteral("quillmere"), QStringLiteral("quillmere")); }

// A range error of the command line's wording ("--range X ...") as the
// window's: the range is typed into a field, not given as an option.
std::string WindowRangeError(std::string error) {
  if (error.rfind("--range ", 0) == 0) error = "The range " + error.substr(8);
  return error;
}

// The ranges of a text that separates them with blanks or commas.
std::vector<std::string> RangeTexts(const std::string& text) {
  std::vector<std::string> texts;
  std::string current;
  for (const char c : text + " ") {
    if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') {
      if (!current.empty()) texts.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  return texts;
}

}  // namespace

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
  dialog.setMinimumWidth(QFontMetrics(dialog.font()).averageCharWidth() * 60);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    const std::string typed = edit->text().trimmed().toStdString();
    const ParsedRanges parsed = ParseAddressRanges(RangeTexts(typed));
    if (!parsed.error.empty()) {
      frontEnd_->ShowMessage(WindowRangeError(parsed.error), "Search Address Ranges",
                             MessageIcon::Error);
      edit->setFocus();
      return;
    }
    searchRanges_ = typed;
    UserSettings().setValue(QString::fromUtf8(kRangesSetting), QString::fromStdString(typed));
    dialog.accept();
  });
  dialog.exec();
}

void MainWindow::OnViewHelp() {
  HelpDialog help(this);
  help.exec();
}

bool MainWindow::HandleKey(QWidget* widget, QKeyEvent* event) {
  const int key = event->key();
  // Alt combinations and F10 are system keys, not ordinary key presses.
  const bool systemKey =
      (event->modifiers() & Qt::AltModifier) || key == Qt::Key_Alt || key == Qt::Key_F10;
  if (!systemKey && widget == control(IDC_SUBNET_CHEAT_SHEET)) {
    TraceDebug("Key Pressed: %d\n", VirtualKeyCode(key));
  }
  if (event->matches(QKeySequence::Copy)) {
    // The lists' own copy would take the current line alone.
    if (auto* activity = qobject_cast<ActivityListBox*>(widget);
        activity && widget == control(IDC_ACTIVITY_LIST)) {
      OnResponsesCommand(*frontEnd_, *activity, ID_RESPONSES_COPY);
      return true;
    }
    if (widget == control(IDC_DEVICE_LIST)) {
      CopyReaderRows();
      return true;
    }
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      for (int id : kEnterButtons) {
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

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
      return HandleKey(widget, static_cast<QKeyEvent*>(event));
    }
  }
  return QDialog::eventFilter(watched, event);
}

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

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint at =
      event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos();
  ShowActivityContextMenu(*frontEnd_, this,
                          qobject_cast<ActivityListBox*>(control(IDC_ACTIVITY_LIST)), at);
  event->accept();
}

void MainWindow::ReaderSelectionChanged(bool always) {
  if (frontEnd_->IsShutDown()) return;
  if (frontEnd_->Applying()) {
    // Inside a batch the logic must not be called: it would put its answer
    // ahead of the batch's remaining events.
    if (readerSyncQueued_) return;
    readerSyncQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          readerSyncQueued_ = false;
          ReaderSelectionChanged(false);
        },
        Qt::QueuedConnection);
    return;
  }
  auto* list = qobject_cast<ReportListView*>(control(IDC_DEVICE_LIST));
  if (!list) return;
  // Rows still queued go in first, so the row chosen is the row meant.
  frontEnd_->Flush();
  const int row = list->FirstSelectedRow();
  if (!always && row == shownReaderRow_) return;
  shownReaderRow_ = row;
  ReaderChosen(row);
}

void MainWindow::CopyReaderRows() {
  auto* list = qobject_cast<ReportListView*>(control(IDC_DEVICE_LIST));
  if (!list) return;
  frontEnd_->Flush();
  const std::vector<int> rows = list->SelectedRowsInViewOrder();
  if (rows.empty()) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) {
    frontEnd_->ShowMessage("Unable to open Clipboard", "Copy Readers to Clipboard",
                           MessageIcon::Warning);
    return;
  }
  clipboard->setText(ReaderRowsAsTabText(*list->Table(), rows), QClipboard::Clipboard);
}

void MainWindow::ShowReaderMenu(const QPoint& at) {
  QMenu menu(this);
  QAction* copy = menu.addAction(images_[4].icon(), Tr(QT_TRANSLATE_NOOP("MainWindow", "&Copy")));
  connect(copy, &QAction::triggered, this, [this] { CopyReaderRows(); });
  menu.exec(at);
}

void MainWindow::ExportReaderList() {
  auto* list = qobject_cast<ReportListView*>(control(IDC_DEVICE_LIST));
  if (!list) return;
  const std::optional<QString> path = ChooseExportFile(this);
  if (!path || path->isEmpty()) return;
  frontEnd_->Flush();
  const QByteArray csv = ExportCsv(
      *list->Table(), [this](int row) { return service_->Reader(row); }, searchedAdapter_);
  // Written whole or not at all: a failed export leaves no half file.
  QSaveFile file(*path);
  const bool written =
      file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size() && file.commit();
  if (!written) {
    const QString text = QStringLiteral("Could not write the reader list to %1\r\n\r\n%2")
                             .arg(QDir::toNativeSeparators(*path), file.errorString());
    frontEnd_->ShowMessage(text.toStdString(), "Export Reader List", MessageIcon::Error);
  }
}

void MainWindow::reject() {}

void MainWindow::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  setWaiting_ = false;
  // The service ends its call within one wait slice once asked to stop, and
  // no operation waits for this thread, so the join is short.
  operation_.request_stop();
  if (operation_.joinable()) operation_.join();
  running_.reset();
  // Drops an end the operation posted but that has not run: nothing is
  // shown in a window that is closing.
  frontEnd_->Shutdown();
  service_->Log().StopLogging();
}

void MainWindow::done(int result) {
  ShutDown();
  QDialog::done(result);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  ShutDown();
  QDialog::done(QDialog::Rejected);
  event->accept();
}

std::optional<std::string> MainWindow::SelectedAdapterAddress() const {
  const int index = selectedAdapter_;
  if (index < 0 || static_cast<std::size_t>(index) >= adapterAddresses_.size()) return std::nullopt;
  return AdapterAddressText(adapterAddresses_[static_cast<std::size_t>(index)]);
}

void MainWindow::AdapterChosen(int row) {
  if (row < 0) {
    TraceDebug("Nothing Selected in List\n");
    return;
  }
  TraceDebug("Row Selected in Network Adapter List: %d\n", row);
  selectedAdapter_ = row;
}

void MainWindow::ReaderChosen(int row) {
  if (row < 0) {
    TraceDebug("Nothing Selected in List\n");
    frontEnd_->CurrentParametersShown(std::nullopt);
    return;
  }
  TraceDebug("Row Selected in Reader Device List: %d\n", row);
  // A copy taken under the table's lock: a search may be filling it.
  const std::optional<DeviceEntry> entry = service_->Reader(row);
  if (!entry) {
    frontEnd_->CurrentParametersShown(std::nullopt);
    return;
  }
  frontEnd_->CurrentParametersShown(CurrentParametersOf(*entry));
}

void MainWindow::StartOperation(Operation operation, std::function<Ending(std::stop_token)> work) {
  // One operation at a time: a second click while one runs starts nothing.
  if (shutDown_ || running_) return;
  frontEnd_->OperationControlsEnabled(false);
  frontEnd_->Busy();
  running_ = operation;
  // The thread of the last operation posted its end as its last step and
  // has returned or is about to.
  if (operation_.joinable()) operation_.join();
  try {
    if (g_operationThreadFails) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    operation_ = std::jthread([this, operation, work = std::move(work)](std::stop_token stop) {
      Ending ending = work(stop);
      frontEnd_->PostCompletion(
          [this, operation, ending = std::move(ending)] { OperationEnded(operation, ending); });
    });
  } catch (const std::system_error&) {
    // Without a thread nothing would ever enable the controls again.
    running_.reset();
    frontEnd_->NotBusy();
  }
}

void MainWindow::OperationEnded(Operation operation, const Ending& ending) {
  // Its end was the thread's last step: the join is short.
  if (operation_.joinable()) operation_.join();
  // The boxes come before the controls are enabled again.
  const FocusMode focus = ending();
  // Closing the window from a box has ended everything already.
  if (shutDown_) return;
  running_.reset();
  frontEnd_->Idle(operation, focus);
  if (setWaiting_) {
    // The set clicked meanwhile has waited its turn.
    setWaiting_ = false;
    OnSetConfig();
  }
}

void MainWindow::OnFindAdapters() {
  if (shutDown_ || running_) return;
  frontEnd_->AdaptersCleared();
  adapterAddresses_.clear();
  adapterNames_.clear();
  selectedAdapter_ = -1;
  StartOperation(Operation::FindAdapters, [this](std::stop_token stop) -> Ending {
    auto found = std::make_shared<AdapterSearch>(service_->FindAdapters(stop));
    return [this, found] {
      if (found->error) {
        frontEnd_->ShowMessage("Could not get adapters information", "Error", MessageIcon::Error);
        return FocusMode::Plain;
      }
      // One row per address, so that a search can go out on any of them;
      // an adapter without one still shows, as 0.0.0.0.
      const std::optional<std::size_t> automatic = AutomaticAdapter(found->adapters);
      for (std::size_t i = 0; i < found->adapters.size(); ++i) {
        const AdapterInfo& adapter = found->adapters[i];
        std::vector<Ipv4Address> addresses = AdapterAddresses(adapter);
        if (addresses.empty()) addresses.push_back({adapter.Address, -1});
        for (std::size_t k = 0; k < addresses.size(); ++k) {
          frontEnd_->AdapterListed(adapter, &addresses[k], automatic == i && k == 0);
          adapterAddresses_.push_back(addresses[k].Address);
          adapterNames_.push_back(AdapterName(adapter));
        }
      }
      return FocusMode::DefaultButton;
    };
  });
}

void MainWindow::OnFindDevices() {
  if (shutDown_ || running_) return;
  if (selectedAdapter_ == -1) {
    frontEnd_->ShowMessage("Select a network adapter to use for searching", "No Network Selected",
                           MessageIcon::Error);
    return;
  }
  const std::string address = SelectedAdapterAddress().value_or(std::string());
  ExchangeTiming timing = service_->Timing();
  const ParsedRanges ranges = ParseAddressRanges(RangeTexts(searchRanges_));
  timing.unicastRanges = ranges.spans;
  if (!ranges.error.empty() || !timing.unicastRanges.empty()) {
    const std::string error = WindowRangeError(
        ranges.error.empty() ? UnreachedRangeError({address}, timing.unicastRanges) : ranges.error);
    if (!error.empty()) {
      frontEnd_->ShowMessage(error, "Search Address Ranges", MessageIcon::Error);
      return;
    }
  }
  service_->SetTiming(timing);
  // The export names the adapter the list was found on.
  searchedAdapter_ = static_cast<std::size_t>(selectedAdapter_) < adapterNames_.size()
                         ? adapterNames_[static_cast<std::size_t>(selectedAdapter_)]
                         : address;
  ShowSearchHint({});
  StartOperation(Operation::FindDevices, [this, address](std::stop_token stop) -> Ending {
    auto found = std::make_shared<Discovery>(service_->Discover(address, stop));
    return [this, found, address] {
      if (found->error) frontEnd_->ShowMessage(BoxText(found->error->text), "Error", MessageIcon::Error);
      if (found->readers.empty() && !found->stopped && !found->error) {
        // The activity list says the same in one line, which it cuts at its edge.
        QString text = Tr(QT_TRANSLATE_NOOP("MainWindow",
                                            "No reader answered. Check that %1 is the adapter on "
                                            "the readers' network and that they are on its "
                                            "subnet."))
                           .arg(QString::fromStdString(address));
        for (const QString& line :
             QString::fromStdString(FirewallHint()).split(u'\n', Qt::SkipEmptyParts)) {
          // A translation is a whole sentence of its own; the English line
          // becomes one here.
          const QString local = LocalText(line);
          text += local != line
                      ? QLatin1Char(' ') + local
                      : QLatin1Char(' ') + line.front().toUpper() + line.mid(1) + QLatin1Char('.');
        }
        ShowSearchHint(text);
      }
      return FocusMode::DefaultButton;
    };
  });
}

void MainWindow::ShowSearchHint(const QString& text) {
  if (!searchHint_) return;
  if (text.isEmpty() && searchHint_->isHidden()) return;
  searchHint_->setText(text);
  searchHint_->setVisible(!text.isEmpty());
  LayoutControls();
}

void MainWindow::OnSetConfig() {
  if (shutDown_) return;
  if (running_) {
    // A set clicked during a search waits its turn; during a set it adds
    // nothing.
    if (*running_ != Operation::SetConfiguration) setWaiting_ = true;
    return;
  }
  // Read in the order of the checks, so that nothing past the first failing
  // one is looked at.
  SetInputs in;
  in.adapterAddress = SelectedAdapterAddress();
  if (in.adapterAddress) {
    if (const std::optional<int> selected = frontEnd_->SelectedReaderRow()) {
      const int row = *selected;
      in.selectedRow = row;
      TraceDebug("Row Selected in Reader Device List: %d\n", row);
      in.device = service_->Reader(row);
      if (in.device) {
        TakeFields(in, frontEnd_->NewParameters());
        in.adapterAddressAgain = SelectedAdapterAddress();
      }
    }
  }
  NewNetworkParameters params;
  if (const int failure = CheckSetInputs(in, params); failure != 0) {
    const ValidationMessage message = SetFailureMessage(failure);
    frontEnd_->ShowMessage(message.text, message.caption, MessageIcon::Error);
    frontEnd_->FocusOperationButton(Operation::SetConfiguration, FocusMode::DefaultButton);
    return;
  }
  PostActivity(*frontEnd_, "Setting Network Configuration for %s", params.LocalAddressText.c_str());

  // The engine decides the change; the fields are sent as they stand.
  const std::vector<DeviceEntry> readers = service_->Readers();
  ChangeOrder order;
  order.adapterAddress = *in.adapterAddressAgain;
  order.reader = *in.device;
  order.wanted = {in.ip,       in.gateway, in.subnetBits, in.autoIp, in.dhcp, in.bootP,
                  in.clearGateway};
  order.notGiven = ValuesNotGiven::FollowEmptyFields;
  order.reached = readers;
  order.onAdapter = readers;
  const ChangeDecision decision = DecideChange(order);
  if (decision.kind == ChangeDecision::Kind::Invalid ||
      decision.kind == ChangeDecision::Kind::Refused) {
    const bool invalid = decision.kind == ChangeDecision::Kind::Invalid;
    frontEnd_->ShowMessage(decision.reason, invalid ? SetFailureMessage(decision.failure).caption : "Error",
                           MessageIcon::Error);
    frontEnd_->FocusOperationButton(Operation::SetConfiguration, FocusMode::DefaultButton);
    return;
  }
  if (decision.kind == ChangeDecision::Kind::Ask && decision.box) {
    if (!frontEnd_->Confirm(decision.box->text, decision.box->caption)) {
      PostActivityText(*frontEnd_, decision.box->cancelledLine);
      frontEnd_->FocusOperationButton(Operation::SetConfiguration, FocusMode::DefaultButton);
      return;
    }
  }
  params = decision.request;
  StartOperation(Operation::SetConfiguration, [this, params](std::stop_token stop) -> Ending {
    auto result = std::make_shared<ChangeResult>(service_->ChangeReaders({&params, 1}, stop));
    return [this, params, result] {
      if (result->error) {
        frontEnd_->ShowMessage(BoxText(result->error->text), "Error", MessageIcon::Error);
        return FocusMode::DefaultButton;
      }
      if (result->stopped || result->outcomes.empty()) return FocusMode::DefaultButton;
      const ChangeOutcome& outcome = result->outcomes.front();
      // The changed reader is selected again and shown, so that Set is
      // usable when the focus comes to it.
      if (outcome.row && outcome.now) {
        frontEnd_->SelectReader(*outcome.row, CurrentParametersOf(*outcome.now));
      }
      if (outcome.status == ChangeOutcome::Status::SendFailed) {
        frontEnd_->ShowMessage("The request to reader " + params.TargetDevice.MacText + " (" +
                                   params.TargetDevice.SenderIpText + ") was not sent: " +
                                   outcome.sendFailure + ".",
                               "Error", MessageIcon::Error);
      } else if (outcome.status == ChangeOutcome::Status::NotTaken ||
                 outcome.status == ChangeOutcome::Status::NotAnswering) {
        frontEnd_->ShowMessage(NotTakenText(params, outcome), "Set Network Configuration",
                               MessageIcon::Warning);
      }
      return FocusMode::DefaultButton;
    };
  });
}

}  // namespace qm
