/*
 * Carries out port operations on Qt widgets found by control number. Each operation wraps its
 * widget work in a lambda and hands it to Run, which executes it directly on the window's thread
 * or queues it there and blocks the calling worker. Results come back through locals the lambda
 * captures by reference, so an operation that never ran returns the local's starting value. The
 * mutex guards only the closed flag and the progress of queued calls; widgets, cursor counts and
 * open boxes have no lock because they are touched on the window's thread alone. Shutdown ends
 * this traffic for good.
 */
#include "platform/ui/qt_port.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "platform/ui/list_controls.h"

namespace qm {

namespace {

// The length is passed along, so the view need not end in a null character.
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

// Progress of one queued call, shared by the waiting worker and the queued lambda. Both flags are
// read and written under mutex_.
struct QtPort::Pending {
  bool started = false;
  bool done = false;
};

// The receiver is created here and so belongs to the constructing thread; that is what makes Qt
// deliver queued calls on the same thread that windowThread_ records.
QtPort::QtPort(QWidget* owner)
    : owner_(owner),
      receiver_(std::make_unique<QObject>()),
      windowThread_(std::this_thread::get_id()) {}

QtPort::~QtPort() { Shutdown(); }

void QtPort::AddControl(int control, QWidget* widget) { controls_[control] = widget; }

// Null means either an unknown number or a widget that has since been destroyed, as the QPointer
// clears itself. Callers must handle both.
QWidget* QtPort::Control(int control) const {
  const auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : it->second.data();
}

bool QtPort::IsShutDown() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void QtPort::Shutdown() {
  {
    // The lock covers just the flag. UpdateCursor below takes the same non-recursive mutex through
    // IsShutDown, so holding it longer would deadlock.
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  done_.notify_all();
  // A box still open belongs to a worker that has just been let go.
  for (const QPointer<QMessageBox>& box : openBoxes_) {
    // This only tells the box's exec() to return. ShowMessageBox removes its entry after that,
    // once this loop is over, so the vector does not change while it is walked.
    if (box) box->done(QMessageBox::Ok);
  }
  UpdateCursor();
}

void QtPort::SetMessageBoxHandlerForTesting(MessageBoxHandler handler) {
  // An empty handler brings the real boxes back, since MessageBox tests it before each use.
  boxHandler_ = std::move(handler);
}

template <typename F>
bool QtPort::Run(F&& body) {
  // Queueing from the window's thread and then waiting would block the very thread that has to run
  // the body. This path also serves port calls made from inside another body.
  if (OnWindowThread()) {
    if (IsShutDown()) return false;
    body();
    return true;
  }
  // Shared ownership matters after a shutdown: the worker may return while its lambda is still
  // queued, and the lambda must not depend on that worker's stack.
  auto pending = std::make_shared<Pending>();
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
  }
  // The body refers to the waiting worker's stack. It is only entered while
  // the port is open, and once entered the worker waits for its end, so the
  // stack is never touched after the worker has returned.
  QMetaObject::invokeMethod(
      receiver_.get(),
      [this, pending, &body] {
        {
          std::lock_guard lock(mutex_);
          // Leaving here keeps body untouched, as the worker that owns it may already be gone.
          if (closed_) return;
          pending->started = true;
        }
        // A counter, not a flag: a message box's event loop can deliver a second worker's call
        // inside the first, taking it from 1 to 2 and back. The mutex is free while body runs,
        // because body may itself ask IsShutDown.
        ++insideWorkerCall_;
        body();
        --insideWorkerCall_;
        {
          std::lock_guard lock(mutex_);
          pending->done = true;
        }
        // All workers share this condition variable, so all are woken and each checks its own
        // Pending.
        done_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  // Closing releases only a worker whose body has not started. One already started is waited for
  // to its end, even after closed_ is set, because it is using this stack frame.
  done_.wait(lock, [&] { return pending->done || (closed_ && !pending->started); });
  return pending->done;
}

void QtPort::RunOnUiThread(const std::function<void()>& fn) {
  // Port calls that fn makes take the direct path in Run, so a group of them costs a worker one
  // round trip.
  Run([&] { fn(); });
}

void QtPort::SetText(int control, std::string_view text) {
  Run([&] {
    QWidget* w = Control(control);
    const QString value = ToQString(text);
    // A cast of a null widget gives null, so an unknown control falls through all branches and
    // nothing happens. The window title is the fallback for widgets of no listed kind.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      group->setTitle(value);
    } else if (w) {
      w->setWindowTitle(value);
    }
  });
}

std::string QtPort::GetText(int control) {
  std::string result;
  Run([&] {
    QWidget* w = Control(control);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      result = edit->text().toStdString();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      result = button->text().toStdString();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      result = label->text().toStdString();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      result = group->title().toStdString();
    } else if (w) {
      result = w->windowTitle().toStdString();
    }
  });
  return result;
}

void QtPort::SetCheck(int control, bool checked) {
  Run([&] {
    if (auto* button = qobject_cast<QAbstractButton*>(Control(control))) {
      button->setChecked(checked);
    }
  });
}

bool QtPort::GetCheck(int control) {
  bool result = false;
  Run([&] {
    if (auto* button = qobject_cast<QAbstractButton*>(Control(control))) {
      result = button->isChecked();
    }
  });
  return result;
}

void QtPort::Enable(int control, bool enabled) {
  Run([&] {
    if (QWidget* w = Control(control)) w->setEnabled(enabled);
  });
}

bool QtPort::IsEnabled(int control) {
  bool result = false;
  Run([&] {
    if (QWidget* w = Control(control)) result = w->isEnabled();
  });
  return result;
}

void QtPort::SetFocus(int control) {
  Run([&] {
    if (QWidget* w = Control(control)) w->setFocus(Qt::OtherFocusReason);
  });
}

void QtPort::NextDialogControl(int control) {
  Run([&] {
    QWidget* target = Control(control);
    if (!target) return;
    // As in a dialog manager: the focused push button becomes the default
    // one; moving to any other control leaves no default button.
    for (const auto& [id, widget] : controls_) {
      // Clearing the others first leaves at most one default button among the registered controls.
      // If the target is no push button, they all lose the default.
      auto* button = qobject_cast<QPushButton*>(widget.data());
      if (button && button != target) button->setDefault(false);
    }
    if (auto* button = qobject_cast<QPushButton*>(target)) button->setDefault(true);
    target->setFocus(Qt::TabFocusReason);
  });
}

void QtPort::ListDeleteAll(int control) {
  Run([&] {
    if (auto* list = qobject_cast<QTreeWidget*>(Control(control))) list->clear();
  });
}

void QtPort::ListInsertRow(int control, int row, std::string_view text) {
  Run([&] {
    auto* list = qobject_cast<QTreeWidget*>(Control(control));
    if (!list) return;
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQString(text));
    // Every column's alignment now, so that filling a cell changes its text only.
    for (int column = 0; column < list->columnCount(); ++column) {
      item->setTextAlignment(column,
                             Qt::Alignment::fromInt(list->headerItem()->textAlignment(column)));
    }
    // A row past the end is appended, as the platform's list view does.
    row = std::clamp(row, 0, list->topLevelItemCount());
    if (auto* report = qobject_cast<ReportListView*>(list)) {
      report->InsertRow(row, item);
    } else {
      list->insertTopLevelItem(row, item);
    }
  });
}

void QtPort::ListSetCell(int control, int row, int column, std::string_view text) {
  Run([&] {
    auto* list = qobject_cast<QTreeWidget*>(Control(control));
    if (!list || column < 0 || column >= list->columnCount()) return;
    // Qt returns null for a row outside the list, so the row needs no range check of its own.
    QTreeWidgetItem* item = list->topLevelItem(row);
    if (!item) return;
    item->setText(column, ToQString(text));
  });
}

int QtPort::ListFirstSelected(int control) {
  // Stays -1 when nothing is selected, the control is no tree widget or the port is closed.
  int result = -1;
  Run([&] {
    auto* list = qobject_cast<QTreeWidget*>(Control(control));
    if (!list) return;
    // The selection is not promised in row order, so the smallest index is searched for: items at
    // rows 7 and 2 give 2.
    for (QTreeWidgetItem* item : list->selectedItems()) {
      const int row = list->indexOfTopLevelItem(item);
      if (row >= 0 && (result < 0 || row < result)) result = row;
    }
  });
  return result;
}

int QtPort::LineCount(int control) {
  int result = 0;
  Run([&] {
    if (auto* list = qobject_cast<QListWidget*>(Control(control))) result = list->count();
  });
  return result;
}

void QtPort::DeleteLine(int control, int index) {
  Run([&] {
    auto* list = qobject_cast<QListWidget*>(Control(control));
    if (!list || index < 0 || index >= list->count()) return;
    // takeItem hands ownership to the caller, so the item has to be deleted here.
    delete list->takeItem(index);
  });
}

void QtPort::AddLine(int control, std::string_view text) {
  Run([&] {
    // Tested before QListWidget, its base class, which would match too and bypass the delayed
    // redraw of ActivityListBox::AddLine.
    if (auto* box = qobject_cast<ActivityListBox*>(Control(control))) {
      box->AddLine(ToQString(text));
    } else if (auto* list = qobject_cast<QListWidget*>(Control(control))) {
      list->addItem(ToQString(text));
    }
  });
}

void QtPort::SetTopIndex(int control, int index) {
  Run([&] {
    auto* list = qobject_cast<QListWidget*>(Control(control));
    if (!list || index < 0 || index >= list->count()) return;
    list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
  });
}

std::optional<int> QtPort::MeasureText(int control, std::string_view text) {
  // Stays empty when nothing could be measured, which differs from a width of 0 for an empty line.
  std::optional<int> result;
  Run([&] {
    auto* list = qobject_cast<QListWidget*>(Control(control));
    if (!list) return;
    // Measures what the delegate draws, not the stored text: a tab between two letters adds no
    // width.
    result =
        QFontMetrics(list->font()).horizontalAdvance(ActivityListBox::DisplayForm(ToQString(text)));
  });
  return result;
}

int QtPort::HorizontalExtent(int control) {
  int result = 0;
  Run([&] {
    if (auto* list = qobject_cast<ActivityListBox*>(Control(control))) {
      result = list->HorizontalExtent();
    }
  });
  return result;
}

void QtPort::SetHorizontalExtent(int control, int extent) {
  Run([&] {
    if (auto* list = qobject_cast<ActivityListBox*>(Control(control))) {
      list->SetHorizontalExtent(extent);
    }
  });
}

void QtPort::ResetContent(int control) {
  Run([&] {
    if (auto* list = qobject_cast<QListWidget*>(Control(control))) list->clear();
  });
}

void QtPort::SetLineSelected(int control, int index, bool selected) {
  Run([&] {
    auto* list = qobject_cast<QListWidget*>(Control(control));
    if (!list || index < 0 || index >= list->count()) return;
    list->item(index)->setSelected(selected);
  });
}

std::vector<int> QtPort::SelectedLines(int control) {
  std::vector<int> result;
  Run([&] {
    auto* list = qobject_cast<QListWidget*>(Control(control));
    if (!list) return;
    for (const QModelIndex& index : list->selectionModel()->selectedIndexes()) {
      result.push_back(index.row());
    }
    // Selection order follows how the user picked the lines; callers get ascending indexes without
    // repeats, so 5, 2 becomes 2, 5.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
  });
  return result;
}

std::string QtPort::LineText(int control, int index) {
  std::string result;
  Run([&] {
    auto* list = qobject_cast<QListWidget*>(Control(control));
    if (!list || index < 0 || index >= list->count()) return;
    result = list->item(index)->text().toStdString();
  });
  return result;
}

void QtPort::MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
  // A worker stays blocked until the box is closed or the handler returns.
  Run([&] {
    if (boxHandler_) {
      boxHandler_(std::string(text), std::string(caption), icon);
      return;
    }
    ShowMessageBox(ToQString(text), ToQString(caption), icon);
  });
}

void QtPort::ShowMessageBox(const QString& text, const QString& caption, MessageIcon icon) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(ToQtIcon(icon), caption, shown, QMessageBox::Ok, owner_.data());
  // Without this, Qt would guess the format and could render text that looks like markup instead
  // of showing it literally.
  box.setTextFormat(Qt::PlainText);
  openBoxes_.emplace_back(&box);
  ++boxesOpen_;
  // The box itself shows the ordinary pointer, also while an operation runs.
  UpdateCursor();
  // Runs a nested event loop, so other workers' calls, further boxes and Shutdown can all happen
  // before it returns. The entry and the count must therefore be in place beforehand.
  box.exec();
  --boxesOpen_;
  openBoxes_.erase(std::remove(openBoxes_.begin(), openBoxes_.end(), QPointer<QMessageBox>(&box)),
                   openBoxes_.end());
  UpdateCursor();
}

void QtPort::BeginWaitCursor() {
  Run([&] {
    ++waitCursorDepth_;
    UpdateCursor();
  });
}

void QtPort::EndWaitCursor() {
  Run([&] {
    // An end without a begin leaves the depth at 0, so the next begin still raises it to 1 and
    // shows the cursor.
    if (waitCursorDepth_ > 0) --waitCursorDepth_;
    UpdateCursor();
  });
}

void QtPort::UpdateCursor() {
  // Derived afresh from the whole state at each call. At depth 2 with one box open the wait cursor
  // is off; when the box closes it returns, and it goes for good once the depth is 0 or the port
  // is closed.
  const bool wanted = waitCursorDepth_ > 0 && boxesOpen_ == 0 && !IsShutDown();
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Acting only on a
  // change keeps them paired, however often this is called.
  if (wanted == cursorShown_) return;
  if (wanted) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
  cursorShown_ = wanted;
}

}  // namespace qm
