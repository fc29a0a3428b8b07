// The main window's controls: built from the template in one place, each
// kept in its typed member of MainControls, then wired, named for screen
// readers, widened for translations and put in the tab order.
#include <qdrawutil.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "base/trace.h"
#include "gui/cheat_sheet_dialog.h"
#include "gui/data/dialog_template.h"
#include "gui/data/resource_ids.h"
#include "gui/list_controls.h"
#include "gui/list_models.h"
#include "gui/main_window.h"
#include "gui/main_window_parts.h"
#include "gui/qt_front_end.h"
#include "gui/read_only_edit.h"

namespace qm {

using window::Tr;

namespace {

// The seven images, numbered as the dialog uses them: the logo, the three
// menu-item pictures and the three context-menu pictures.
constexpr int kImageResources[7] = {IDB_LOGO, IDB_EXIT,  IDB_VIEW_HELP, IDB_ABOUT,
                                    IDB_COPY, IDB_CLEAR, IDB_SELECT_ALL};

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


// A control of the template's kind, without its place.
QWidget* CreateControl(const ControlTemplate& c, const QString& text, QWidget* parent) {
  const Qt::Alignment align = ToQtAlignment(c.align);
  switch (c.kind) {
    case ControlKind::PushButton: {
      auto* button = new QPushButton(text, parent);
      // No button is a default one that Enter would press from elsewhere.
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
    case ControlKind::ListView:
      return new ReportListView(parent);
    case ControlKind::ListBox:
      return new ActivityListBox(kMaxActivityLines, parent);
    case ControlKind::Edit: {
      if (c.readOnly) return new ReadOnlyEdit(parent, align);
      auto* edit = new QLineEdit(parent);
      edit->setAlignment(align | Qt::AlignVCenter);
      return edit;
    }
    case ControlKind::CheckBox:
      return new QCheckBox(text, parent);
    case ControlKind::GroupBox: {
      auto* group = new GroupFrame(text, parent);
      // A frame behind the controls it surrounds, not their parent.
      group->setAttribute(Qt::WA_TransparentForMouseEvents);
      group->lower();
      return group;
    }
    case ControlKind::Static: {
      auto* label = new QLabel(text, parent);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(align | Qt::AlignTop);
      return label;
    }
    case ControlKind::Picture: {
      auto* picture = new QLabel(parent);
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return picture;
    }
  }
  return new QWidget(parent);
}

}  // namespace

void MainWindow::BuildGroupArea() {
  // The two parameter groups and everything inside them, in template pixels.
  for (const ControlTemplate& c : MainDialogTemplate().controls) {
    if (c.kind == ControlKind::GroupBox) groupRect_ |= units_.Rect(c.x, c.y, c.cx, c.cy);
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
      groupArea_->ensureWidgetVisible(now, 0, units_.Y(window::kBelowSetCy));
    }
  });
}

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
  const std::vector<TextControl> texts = BuildTemplateControls();
  ConnectAdapterList();
  ConnectReaderList();
  NameForScreenReaders();
  for (const auto& [button, text] : MnemonicTexts()) {
    if (button) button->setText(Tr(text));
  }
  FitTranslatedTexts(texts);
  BuildReaderFilter();
  SetTabOrder();
  ConnectButtons();
  frontEnd_->SetControls(controls_);
}

std::vector<MainWindow::TextControl> MainWindow::BuildTemplateControls() {
  QWidget* previousTabStop = nullptr;
  std::vector<TextControl> texts;
  for (const ControlTemplate& c : MainDialogTemplate().controls) {
    // The parameter groups' controls go into their scrolling area, at the
    // same places relative to the groups.
    const QRect rect = units_.Rect(c.x, c.y, c.cx, c.cy);
    const bool inGroups = groupRect_.contains(rect);
    QWidget* widget =
        CreateControl(c, *c.text ? Tr(c.text) : QString(), inGroups ? groupContent_ : client_);
    widget->setGeometry(inGroups ? rect.translated(-groupRect_.topLeft()) : rect);
    if (c.kind == ControlKind::GroupBox) widget->lower();
    if (*c.text) texts.push_back({&c, widget});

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
      controls_.Place(c.id, widget);
    }
  }
  return texts;
}

void MainWindow::ConnectAdapterList() {
  ReportListView* list = controls_.adapterList;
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

void MainWindow::ConnectReaderList() {
  ReportListView* list = controls_.readerList;
  auto* view = new ReaderViewModel(list);
  list->SetTable(new ReaderTableModel(list), view);
  connect(list, &ReportListView::Clicked, this, [this] { ReaderSelectionChanged(true); });
  // However the selection moves (keys, right button, Ctrl and Shift, the
  // filter), the group shows the reader Set will act on.
  connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { ReaderSelectionChanged(true); });
  connect(view, &QAbstractItemModel::layoutChanged, this,
          [this] { ReaderSelectionChanged(false); });
  connect(view, &QAbstractItemModel::rowsRemoved, this,
          [this] { ReaderSelectionChanged(false); });
  // A reader found to share its address loses its configuration: the group
  // shows it again when it is the one shown.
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

void MainWindow::NameForScreenReaders() {
  const MainControls& c = controls_;
  // What a screen reader calls each control that has no text of its own:
  // an edit by its label, a list by what it lists. The new modes say "New"
  // as the new edits do, since the current ones carry the same texts.
  const std::pair<QWidget*, const char*> names[] = {
      {c.currentMac, QT_TRANSLATE_NOOP("MainWindow", "MAC Address")},
      {c.currentIp, QT_TRANSLATE_NOOP("MainWindow", "IP Address")},
      {c.currentGateway, QT_TRANSLATE_NOOP("MainWindow", "Gateway")},
      {c.currentSubnetBits, QT_TRANSLATE_NOOP("MainWindow", "# Subnet Bits")},
      {c.newIp, QT_TRANSLATE_NOOP("MainWindow", "New IP Address")},
      {c.newGateway, QT_TRANSLATE_NOOP("MainWindow", "New Gateway")},
      {c.newSubnetBits, QT_TRANSLATE_NOOP("MainWindow", "New # Subnet Bits")},
      {c.newAutoIp, QT_TRANSLATE_NOOP("MainWindow", "New AutoIP")},
      {c.newDhcp, QT_TRANSLATE_NOOP("MainWindow", "New DHCP")},
      {c.newBootP, QT_TRANSLATE_NOOP("MainWindow", "New BootP")},
      {c.adapterList, QT_TRANSLATE_NOOP("MainWindow", "Network adapters")},
      {c.readerList, QT_TRANSLATE_NOOP("MainWindow", "Reader devices")},
      {c.activity, QT_TRANSLATE_NOOP("MainWindow", "Activity")},
      {c.logo, QT_TRANSLATE_NOOP("MainWindow", "Quillmere logo")}};
  for (const auto& [widget, name] : names) {
    if (widget) widget->setAccessibleName(Tr(name));
  }
  // What a screen reader adds when the list takes the focus.
  const std::pair<QWidget*, const char*> descriptions[] = {
      {c.adapterList,
       QT_TRANSLATE_NOOP("MainWindow", "Choose the adapter that faces the readers")},
      {c.readerList, QT_TRANSLATE_NOOP("MainWindow",
                                       "Choose a reader to see and change its network parameters")},
      {c.activity,
       QT_TRANSLATE_NOOP("MainWindow", "What the searches and changes did, newest last")}};
  for (const auto& [widget, description] : descriptions) {
    if (widget) widget->setAccessibleDescription(Tr(description));
  }
}

std::vector<std::pair<QAbstractButton*, const char*>> MainWindow::MnemonicTexts() const {
  const MainControls& c = controls_;
  // Alt and the underlined letter press each button; no letter is taken
  // twice, nor by the menus (F, H).
  return {{c.findAdapters, QT_TRANSLATE_NOOP("MainWindow", "Find Network &Adapters")},
          {c.findReaders, QT_TRANSLATE_NOOP("MainWindow", "Find &Reader Devices")},
          {c.newAutoIp, QT_TRANSLATE_NOOP("MainWindow", "Auto&IP")},
          {c.newDhcp, QT_TRANSLATE_NOOP("MainWindow", "&DHCP")},
          {c.newBootP, QT_TRANSLATE_NOOP("MainWindow", "&BootP")},
          {c.clearGateway, QT_TRANSLATE_NOOP("MainWindow", "Clear &Gateway")},
          {c.cheatSheet, QT_TRANSLATE_NOOP("MainWindow", "&Subnet Cheat Sheet")},
          {c.setConfig, QT_TRANSLATE_NOOP("MainWindow", "Set &Network Configuration")}};
}

void MainWindow::FitTranslatedTexts(const std::vector<TextControl>& texts) {
  // A translation longer than the English text the template was made for
  // widens its control, to the side away from its alignment (buttons and
  // centred labels to both): nothing is cut. The English layout stays as
  // the template has it.
  const auto mnemonics = MnemonicTexts();
  for (const auto& [c, widget] : texts) {
    const char* english = c->text;
    for (const auto& [button, text] : mnemonics) {
      if (button == widget) english = text;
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
}

void MainWindow::BuildReaderFilter() {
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
  filter->setGeometry(
      units_.Rect(window::kFilterX, window::kFilterY, window::kFilterCx, window::kFilterCy));
  filter->setFocusPolicy(Qt::StrongFocus);
  filter->installEventFilter(this);
  controls_.readerFilter = filter;
  auto* view = static_cast<ReaderViewModel*>(controls_.readerList->ViewModel());
  connect(filter, &QLineEdit::textChanged, this, [this, view](const QString& text) {
    // Rows still queued are filtered with the others.
    frontEnd_->Flush();
    view->SetFilterText(text);
  });
}

void MainWindow::SetTabOrder() {
  const MainControls& c = controls_;
  // Tab goes down the left column, then down the right one, as the controls
  // are laid out: the activity list comes after the adapters it reports on,
  // and the new parameters right after the reader they are for.
  QWidget* const order[] = {c.findAdapters, c.adapterList,   c.activity,     c.findReaders,
                            c.readerFilter, c.readerList,    c.newIp,        c.newGateway,
                            c.newSubnetBits, c.newAutoIp,    c.newDhcp,      c.newBootP,
                            c.clearGateway, c.cheatSheet,    c.setConfig};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    if (order[i] && order[i + 1]) QWidget::setTabOrder(order[i], order[i + 1]);
  }
}

void MainWindow::ConnectButtons() {
  connect(controls_.findAdapters, &QPushButton::clicked, this, [this] { OnFindAdapters(); });
  connect(controls_.findReaders, &QPushButton::clicked, this, [this] { OnFindDevices(); });
  connect(controls_.setConfig, &QPushButton::clicked, this, [this] { OnSetConfig(); });
  connect(controls_.cheatSheet, &QPushButton::clicked, this, [this] { OnSubnetCheatSheet(this); });
}

void MainWindow::BuildSearchHint() {
  // Plain text that wraps, selectable so that a command can be copied; no
  // tab stop, a screen reader reads it as the window's text.
  searchHint_ = new QLabel(client_);
  searchHint_->setObjectName(QStringLiteral("searchHint"));
  searchHint_->setTextFormat(Qt::PlainText);
  searchHint_->setWordWrap(true);
  searchHint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  searchHint_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  searchHint_->hide();
}

void MainWindow::InitWindow() {
  // A system-menu "About" item has no place in Linux window managers' menus:
  // the About box is reached through Help -> "&About".
  const QIcon icon(QStringLiteral(":/icons/quillmere.png"));
  setWindowIcon(icon);
  setWindowTitle(QString::fromStdString(MainWindowTitle()));

  // Disabled until a reader is selected.
  const MainControls& c = controls_;
  for (QWidget* widget : c.NewParameterControls()) widget->setEnabled(false);
  c.newSubnetBits->setText(QString());

  images_[0] = LoadImage(kImageResources[0]);
  if (QLabel* logo = c.logo) {
    // The picture control takes the size of the image set into it.
    logo->setPixmap(window::LogoPixmap(images_[0], images_[0].size(), logo->devicePixelRatioF()));
    if (!images_[0].isNull()) logo->resize(images_[0].size());
  }
  for (int i : {4, 5, 6, 1, 2, 3})
    images_[static_cast<std::size_t>(i)] = LoadImage(kImageResources[i]);

  TraceDebug("Configure Help->View Help\n");
  c.findAdapters->setFocus(Qt::OtherFocusReason);
}

}  // namespace qm
