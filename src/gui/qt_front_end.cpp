#include "gui/qt_front_end.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <iterator>

#include "gui/list_controls.h"
#include "gui/screen_fit.h"
#include "gui/translation.h"

namespace qm {

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// Lives on the window's thread. A wake-up is a queued call without
// arguments: everything a service call hands over goes through the front
// end's mutex, none of it through Qt's event queue.
class FrontEndReceiver final : public QObject {
  Q_OBJECT
 public:
  explicit FrontEndReceiver(QtFrontEnd* owner) : owner_(owner) {}

 public slots:
  void Wake() { owner_->OnWake(); }

 private:
  QtFrontEnd* owner_;
};

QtFrontEnd::QtFrontEnd(QWidget* owner)
    : owner_(owner),
      receiver_(std::make_unique<FrontEndReceiver>(this)),
      frameTimer_(new QTimer(receiver_.get())),
      windowThread_(std::this_thread::get_id()) {
  frameTimer_->setSingleShot(true);
  frameTimer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(frameTimer_, &QTimer::timeout, receiver_.get(), [this] { ApplyFrame(); });
}

QtFrontEnd::~QtFrontEnd() { Shutdown(); }

void QtFrontEnd::SetControls(const MainControls& controls) { controls_ = controls; }

void QtFrontEnd::AddControl(int control, QWidget* widget) { controls_.Place(control, widget); }

QPushButton* QtFrontEnd::ButtonOf(Operation operation) const {
  switch (operation) {
    case Operation::FindAdapters:
      return controls_.findAdapters;
    case Operation::FindDevices:
      return controls_.findReaders;
    case Operation::SetConfiguration:
      break;
  }
  return controls_.setConfig;
}

bool QtFrontEnd::IsShutDown() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void QtFrontEnd::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
  }
  frameTimer_->stop();
  // A box still open belongs to an operation's end or a click: closing the
  // window answers it.
  for (const QPointer<QMessageBox>& box : openBoxes_) {
    if (box) box->done(QMessageBox::Ok);
  }
  UpdateCursor();
}

void QtFrontEnd::SetMessageBoxHandlerForTesting(MessageBoxHandler handler) {
  boxHandler_ = std::move(handler);
}

void QtFrontEnd::SetConfirmHandlerForTesting(ConfirmHandler handler) {
  confirmHandler_ = std::move(handler);
}

void QtFrontEnd::Post(Event event) {
  if (OnWindowThread()) {
    Flush();
    if (IsShutDown()) return;
    ++applying_;
    ApplyOne(event);
    --applying_;
    return;
  }
  std::lock_guard lock(mutex_);
  if (closed_) return;
  const bool first = queue_.empty();
  queue_.push_back(std::move(event));
  // One wake-up per batch. It is posted under the lock, so after Shutdown
  // none can reach a front end that is being destroyed.
  if (first) WakeUp();
}

void QtFrontEnd::ApplyNow(Event event) {
  // Only the window's thread touches the widgets.
  if (!OnWindowThread()) return;
  Post(std::move(event));
}

void QtFrontEnd::PostCompletion(std::function<void()> done) {
  std::lock_guard lock(mutex_);
  if (closed_) return;
  const bool first = queue_.empty();
  queue_.push_back(Completion{std::move(done)});
  if (first) WakeUp();
}

void QtFrontEnd::TakeQueued(std::vector<Event>& batch, std::size_t most) {
  std::size_t taken = 0;
  while (taken < most && taken < queue_.size() &&
         !std::holds_alternative<Completion>(queue_[taken])) {
    ++taken;
  }
  batch.reserve(batch.size() + taken);
  std::move(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken),
            std::back_inserter(batch));
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
}

void QtFrontEnd::WakeUp() {
  if (wakeRequested_) return;
  wakeRequested_ = true;
  QMetaObject::invokeMethod(receiver_.get(), "Wake", Qt::QueuedConnection);
}

void QtFrontEnd::OnWake() {
  bool queued = false;
  {
    std::lock_guard lock(mutex_);
    wakeRequested_ = false;
    if (closed_) return;
    queued = !queue_.empty();
  }
  if (queued) ScheduleBatch();
}

bool QtFrontEnd::BatchScheduled() const { return frameTimer_->isActive(); }

void QtFrontEnd::ScheduleBatch() {
  if (frameTimer_->isActive()) return;
  // One frame after the last batch, or at once when that has passed.
  const auto due = lastFlush_ + kFrameInterval - std::chrono::steady_clock::now();
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due);
  frameTimer_->start(std::max<int>(0, static_cast<int>(wait.count())));
}

void QtFrontEnd::ApplyFrame() {
  const auto budgetUs = std::chrono::duration<double, std::micro>(kFrameBudget).count();
  const std::size_t most =
      std::max(kMinFrameEvents, static_cast<std::size_t>(budgetUs / eventCostUs_));
  std::vector<Event> batch;
  std::function<void()> done;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    TakeQueued(batch, most);
    // An operation's end right behind the batch runs once the batch is in.
    if (!queue_.empty() && std::holds_alternative<Completion>(queue_.front())) {
      done = std::move(std::get<Completion>(queue_.front()).done);
      queue_.pop_front();
    }
  }
  const auto started = std::chrono::steady_clock::now();
  ApplyBatch(batch);
  // Small batches say little about the cost of a large one.
  if (batch.size() >= 64) {
    const auto took =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started);
    eventCostUs_ = std::max(0.1, (eventCostUs_ + took.count() / batch.size()) / 2);
  }
  if (done && !IsShutDown()) done();
  bool more = false;
  {
    std::lock_guard lock(mutex_);
    more = !closed_ && !queue_.empty();
  }
  if (more) ScheduleBatch();
}

void QtFrontEnd::Flush() {
  std::vector<Event> batch;
  bool completionLeft = false;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    TakeQueued(batch, queue_.size());
    completionLeft = !queue_.empty();
  }
  frameTimer_->stop();
  ApplyBatch(batch);
  // An operation's end is never run from inside a flush (the caller may be
  // in the middle of a control's signal): the next frame runs it.
  if (completionLeft) ScheduleBatch();
}

void QtFrontEnd::ApplyBatch(std::vector<Event>& batch) {
  if (batch.empty()) return;
  lastFlush_ = std::chrono::steady_clock::now();
  ++batches_;
  ++applying_;
  Apply(batch);
  --applying_;
}

void QtFrontEnd::Apply(std::vector<Event>& batch) {
  // Rows and lines are gathered per list and go in together at the end:
  // one insertion, one change signal, one scroll per list and batch. Each
  // list still gets its own events in their order; what touches two lists
  // at once, or a list's rows otherwise, goes in when it comes. Nothing is
  // drawn before the batch has ended, so the window looks as if every event
  // had gone in on its own.
  std::vector<QStringList> adapterRows;
  std::vector<QStringList> readerRows;
  std::vector<std::pair<int, QString>> versions;
  std::vector<std::pair<int, unsigned>> marked;
  std::vector<QString> lines;
  ReportListView* readerList = List(controls_.readerList);
  const auto listedReaders = [readerList] {
    return readerList ? readerList->Table()->rowCount() : 0;
  };
  // A version for a row gathered in this batch goes into its cells.
  const auto setVersion = [&](int row, QString text) {
    const int gathered = row - listedReaders();
    if (gathered >= 0 && gathered < static_cast<int>(readerRows.size())) {
      QStringList& cells = readerRows[static_cast<std::size_t>(gathered)];
      while (cells.size() <= ReaderTableModel::kVersionColumn) cells.append(QString());
      cells[ReaderTableModel::kVersionColumn] = std::move(text);
    } else {
      versions.emplace_back(row, std::move(text));
    }
  };
  const auto putReaders = [&] {
    if (!readerList) return;
    readerList->Table()->SetColumn(ReaderTableModel::kVersionColumn, versions);
    readerList->Table()->AppendRows(std::move(readerRows));
    for (const auto& [row, marks] : marked) readerList->Table()->MarkRows({&row, 1}, marks);
    readerRows.clear();
    versions.clear();
    marked.clear();
  };
  for (Event& event : batch) {
    if (auto* e = std::get_if<AdapterRow>(&event)) {
      if (e->automatic) {
        const ReportListView* list = List(controls_.adapterList);
        automaticAdapterRow_ = (list ? list->Table()->rowCount() : 0) +
                               static_cast<int>(adapterRows.size());
      }
      adapterRows.push_back(std::move(e->cells));
    } else if (auto* e = std::get_if<ReaderRow>(&event)) {
      if (e->marks != 0) {
        marked.emplace_back(listedReaders() + static_cast<int>(readerRows.size()), e->marks);
      }
      readerRows.push_back(std::move(e->cells));
    } else if (auto* e = std::get_if<ReaderVersion>(&event)) {
      setVersion(e->row, std::move(e->text));
    } else if (auto* e = std::get_if<ReaderShared>(&event)) {
      if (e->version) setVersion(e->row, std::move(*e->version));
      marked.emplace_back(e->row, e->marks);
    } else if (std::holds_alternative<ReaderSelected>(event)) {
      // The row must be in the list before it can be selected.
      putReaders();
      ApplyOne(event);
    } else if (auto* e = std::get_if<Line>(&event)) {
      // In the user's language, here on the window's thread.
      lines.push_back(LocalText(ToQString(e->text)));
    } else {
      // A clear empties its list: what was gathered for it would go anyway.
      if (std::holds_alternative<AdaptersClearedEvent>(event)) adapterRows.clear();
      if (std::holds_alternative<ReadersClearedEvent>(event)) {
        readerRows.clear();
        versions.clear();
        marked.clear();
      }
      ApplyOne(event);
    }
  }
  if (ReportListView* list = List(controls_.adapterList))
    list->Table()->AppendRows(std::move(adapterRows));
  putReaders();
  if (ActivityListBox* list = ActivityList()) list->AddLines(std::move(lines));
}

void QtFrontEnd::ApplyOne(Event& event) {
  if (auto* e = std::get_if<ControlsEnabled>(&event)) {
    SetEnabled(controls_.OperationControls(), e->enabled);
  } else if (std::holds_alternative<BusyEvent>(event)) {
    SetEnabled(controls_.OperationControls(), false);
    ++waitCursorDepth_;
    UpdateCursor();
  } else if (auto* e = std::get_if<IdleEvent>(&event)) {
    SetEnabled(controls_.OperationControls(), true);
    if (waitCursorDepth_ > 0) --waitCursorDepth_;
    UpdateCursor();
    if (e->finished) {
      MoveFocus(*e->finished, e->focus);
      if (*e->finished == Operation::FindAdapters) ChooseOnlyAdapter();
    }
  } else if (std::holds_alternative<AdaptersClearedEvent>(event)) {
    automaticAdapterRow_ = -1;
    if (ReportListView* list = List(controls_.adapterList)) list->Table()->Clear();
  } else if (auto* e = std::get_if<AdapterRow>(&event)) {
    if (ReportListView* list = List(controls_.adapterList)) {
      if (e->automatic) automaticAdapterRow_ = list->Table()->rowCount();
      list->Table()->AppendRows({e->cells});
    }
  } else if (std::holds_alternative<ReadersClearedEvent>(event)) {
    ClearReaderControls();
  } else if (auto* e = std::get_if<ReaderRow>(&event)) {
    if (ReportListView* list = List(controls_.readerList)) {
      list->Table()->AppendRows({e->cells});
      const int row = list->Table()->rowCount() - 1;
      if (e->marks != 0) list->Table()->MarkRows({&row, 1}, e->marks);
    }
  } else if (auto* e = std::get_if<ReaderShared>(&event)) {
    if (ReportListView* list = List(controls_.readerList)) {
      if (e->version) {
        const std::pair<int, QString> cell(e->row, *e->version);
        list->Table()->SetColumn(ReaderTableModel::kVersionColumn, {&cell, 1});
      }
      list->Table()->MarkRows({&e->row, 1}, e->marks);
    }
  } else if (auto* e = std::get_if<ReaderSelected>(&event)) {
    ReportListView* list = List(controls_.readerList);
    if (list && list->SelectRow(e->row)) {
      // The group shows it at once, so that Set is usable when the
      // operation's end moves the focus.
      Event shown = Parameters{e->shown};
      ApplyOne(shown);
    }
  } else if (auto* e = std::get_if<ReaderVersion>(&event)) {
    const std::pair<int, QString> cell(e->row, e->text);
    if (ReportListView* list = List(controls_.readerList)) {
      list->Table()->SetColumn(ReaderTableModel::kVersionColumn, {&cell, 1});
    }
  } else if (auto* e = std::get_if<Parameters>(&event)) {
    ShowCurrentParameters(e->shown ? std::optional<CurrentParameters>(*e->shown) : std::nullopt);
  } else if (auto* e = std::get_if<Line>(&event)) {
    if (ActivityListBox* list = ActivityList()) list->AddLines({LocalText(ToQString(e->text))});
  }
}

void QtFrontEnd::ClearReaderControls() {
  if (ReportListView* list = List(controls_.readerList)) list->Table()->Clear();
  const MainControls& c = controls_;
  for (ReadOnlyEdit* edit : {c.currentMac.data(), c.currentIp.data(), c.currentSubnetBits.data(),
                             c.currentGateway.data()}) {
    SetText(edit, QString());
  }
  for (QCheckBox* box : {c.currentAutoIp.data(), c.currentBootP.data(), c.currentDhcp.data()}) {
    SetCheck(box, false);
  }
  for (QLineEdit* edit : {c.newIp.data(), c.newSubnetBits.data(), c.newGateway.data()}) {
    SetText(edit, QString());
  }
  for (QCheckBox* box :
       {c.newAutoIp.data(), c.newBootP.data(), c.newDhcp.data(), c.clearGateway.data()}) {
    SetCheck(box, false);
  }
  // No reader is selected any more: nothing for Set to act on.
  SetEnabled(controls_.NewParameterControls(), false);
}

void QtFrontEnd::ShowCurrentParameters(const std::optional<CurrentParameters>& reader) {
  const CurrentParameters shown = reader.value_or(CurrentParameters{});
  SetText(controls_.currentMac, ToQString(shown.mac));
  SetText(controls_.currentIp, ToQString(shown.ip));
  SetText(controls_.currentGateway, ToQString(shown.gateway));
  SetText(controls_.currentSubnetBits, ToQString(shown.subnetBits));
  SetCheck(controls_.currentAutoIp, shown.autoIp);
  SetCheck(controls_.currentDhcp, shown.dhcp);
  SetCheck(controls_.currentBootP, shown.bootP);
  SetEnabled(controls_.NewParameterControls(), reader.has_value());
}

void QtFrontEnd::ActivityLine(std::string line) { Post(Line{std::move(line)}); }

void QtFrontEnd::ReadersCleared() { Post(ReadersClearedEvent{}); }

void QtFrontEnd::ReaderFound(int /*row*/, const DeviceEntry& entry) {
  // Rows arrive in the table's order, each after the last: appending keeps
  // the row numbers the service uses.
  Post(ReaderRow{ReaderTableModel::RowOf(entry), ReaderTableModel::MarksOf(entry)});
}

void QtFrontEnd::ReaderUpdated(int row, const DeviceEntry& entry, ReaderChange change) {
  if (change == ReaderChange::SharedAddress) {
    Post(ReaderShared{row, ReaderTableModel::kSharedAddressMark, ToQString(entry.VersionText)});
    return;
  }
  if (change == ReaderChange::SharedMac) {
    Post(ReaderShared{row, ReaderTableModel::kSharedMacMark, std::nullopt});
    return;
  }
  // Only an extended version shows in the list (also an empty one); a
  // configuration does not.
  if (change != ReaderChange::ExtendedVersion) return;
  Post(ReaderVersion{row, ToQString(entry.ExtendedVersionText)});
}

void QtFrontEnd::OperationControlsEnabled(bool enabled) { ApplyNow(ControlsEnabled{enabled}); }

void QtFrontEnd::Busy() { ApplyNow(BusyEvent{}); }

void QtFrontEnd::Idle(Operation finished, FocusMode focus) { ApplyNow(IdleEvent{finished, focus}); }

void QtFrontEnd::NotBusy() { ApplyNow(IdleEvent{std::nullopt, FocusMode::Plain}); }

void QtFrontEnd::FocusOperationButton(Operation operation, FocusMode focus) {
  if (!OnWindowThread() || IsShutDown()) return;
  MoveFocus(operation, focus);
}

void QtFrontEnd::AdaptersCleared() { ApplyNow(AdaptersClearedEvent{}); }

void QtFrontEnd::AdapterListed(const AdapterInfo& adapter, const Ipv4Address* address,
                               bool automatic) {
  ApplyNow(AdapterRow{AdapterTableModel::RowOf(adapter, address), automatic});
}

void QtFrontEnd::CurrentParametersShown(const std::optional<CurrentParameters>& shown) {
  ApplyNow(Parameters{shown ? std::make_shared<const CurrentParameters>(*shown) : nullptr});
}

void QtFrontEnd::SelectReader(int row, const CurrentParameters& shown) {
  ApplyNow(ReaderSelected{row, std::make_shared<const CurrentParameters>(shown)});
}

void QtFrontEnd::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
  if (!OnWindowThread()) return;
  Flush();
  if (IsShutDown()) return;
  if (boxHandler_) {
    boxHandler_(std::string(text), std::string(caption), icon);
    return;
  }
  ShowMessageNow(ToQString(text), ToQString(caption), icon);
}

bool QtFrontEnd::Confirm(std::string_view text, std::string_view caption) {
  if (!OnWindowThread()) return false;
  Flush();
  if (IsShutDown()) return false;
  if (confirmHandler_) return confirmHandler_(std::string(text), std::string(caption));
  if (boxHandler_) {
    boxHandler_(std::string(text), std::string(caption), MessageIcon::Warning);
    return false;
  }
  return AskNow(ToQString(text), ToQString(caption));
}

std::optional<int> QtFrontEnd::SelectedReaderRow() {
  if (!OnWindowThread()) return std::nullopt;
  Flush();
  if (IsShutDown()) return std::nullopt;
  ReportListView* list = List(controls_.readerList);
  const int row = list ? list->FirstSelectedRow() : -1;
  if (row < 0) return std::nullopt;
  return row;
}

NewParameterFields QtFrontEnd::NewParameters() {
  if (!OnWindowThread()) return {};
  Flush();
  if (IsShutDown()) return {};
  NewParameterFields fields;
  fields.ip = Text(controls_.newIp).toStdString();
  fields.gateway = Text(controls_.newGateway).toStdString();
  fields.subnetBits = Text(controls_.newSubnetBits).toStdString();
  fields.autoIp = Checked(controls_.newAutoIp);
  fields.dhcp = Checked(controls_.newDhcp);
  fields.bootP = Checked(controls_.newBootP);
  fields.clearGateway = Checked(controls_.clearGateway);
  return fields;
}

void QtFrontEnd::SetEnabled(std::span<QWidget* const> controls, bool enabled) {
  for (QWidget* widget : controls) {
    if (widget) widget->setEnabled(enabled);
  }
}

void QtFrontEnd::SetText(QLineEdit* edit, const QString& text) {
  if (edit) edit->setText(text);
}

void QtFrontEnd::SetCheck(QAbstractButton* button, bool checked) {
  if (button) button->setChecked(checked);
}

QString QtFrontEnd::Text(const QLineEdit* edit) {
  return edit ? edit->text() : QString();
}

bool QtFrontEnd::Checked(const QAbstractButton* button) { return button && button->isChecked(); }

ReportListView* QtFrontEnd::List(ReportListView* list) {
  return list && list->Table() ? list : nullptr;
}

ActivityListBox* QtFrontEnd::ActivityList() const { return controls_.activity; }

void QtFrontEnd::MoveFocus(Operation finished, FocusMode focus) {
  QPushButton* target = ButtonOf(finished);
  if (!target) return;
  if (!target->isEnabled()) {
    // Set ends with a new search that leaves no reader selected, so its
    // button is off: the focus goes where the next reader is chosen.
    QWidget* list = controls_.readerList;
    if (list && list->isEnabled()) list->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (focus == FocusMode::Plain) {
    target->setFocus(Qt::OtherFocusReason);
    return;
  }
  // As in a dialog manager: the focused push button becomes the default
  // one; no other button stays default.
  for (QPushButton* button : controls_.Buttons()) {
    if (button && button != target) button->setDefault(false);
  }
  target->setDefault(true);
  target->setFocus(Qt::TabFocusReason);
}

void QtFrontEnd::ShowMessageNow(const QString& text, const QString& caption, MessageIcon icon) {
  QString shown = LocalText(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(ToQtIcon(icon), LocalText(caption), shown, QMessageBox::Ok,
                  owner_.data());
  box.setTextFormat(Qt::PlainText);
  FitCaption(box);
  openBoxes_.emplace_back(&box);
  ++boxesOpen_;
  // The box itself shows the ordinary pointer, also while an operation runs.
  UpdateCursor();
  box.exec();
  --boxesOpen_;
  openBoxes_.erase(std::remove(openBoxes_.begin(), openBoxes_.end(), QPointer<QMessageBox>(&box)),
                   openBoxes_.end());
  UpdateCursor();
}

bool QtFrontEnd::AskNow(const QString& text, const QString& caption) {
  QString shown = LocalText(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Question, LocalText(caption), shown,
                  QMessageBox::Yes | QMessageBox::No, owner_.data());
  box.setTextFormat(Qt::PlainText);
  FitCaption(box);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  openBoxes_.emplace_back(&box);
  ++boxesOpen_;
  UpdateCursor();
  const int pressed = box.exec();
  --boxesOpen_;
  openBoxes_.erase(std::remove(openBoxes_.begin(), openBoxes_.end(), QPointer<QMessageBox>(&box)),
                   openBoxes_.end());
  UpdateCursor();
  return pressed == QMessageBox::Yes && !IsShutDown();
}

void QtFrontEnd::ChooseOnlyAdapter() {
  ReportListView* list = List(controls_.adapterList);
  if (!list) return;
  // After the batch: its rows go into the list at its end, and the
  // selection then reaches the window as a click would.
  QMetaObject::invokeMethod(
      list,
      [this, list] {
        // Not when the user has chosen meanwhile.
        if (IsShutDown() || list->FirstSelectedRow() >= 0) return;
        if (automaticAdapterRow_ >= 0 && automaticAdapterRow_ < list->Table()->rowCount()) {
          list->SelectRow(automaticAdapterRow_);
        }
      },
      Qt::QueuedConnection);
}

void QtFrontEnd::UpdateCursor() {
  // A screen reader hears the busy state from the window's description; the
  // operation's controls also say they are off.
  const bool busy = waitCursorDepth_ > 0 && !IsShutDown();
  if (owner_ && busy != !owner_->accessibleDescription().isEmpty()) {
    owner_->setAccessibleDescription(busy ? QCoreApplication::translate("MainWindow", "Busy")
                                          : QString());
    // Qt 6.4 changes the description without telling the screen reader.
    QAccessibleEvent changed(owner_.data(), QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }
  const bool wanted = waitCursorDepth_ > 0 && boxesOpen_ == 0 && !IsShutDown();
  if (wanted == cursorShown_) return;
  if (wanted) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  cursorShown_ = wanted;
}

}  // namespace qm

#include "qt_front_end.moc"
