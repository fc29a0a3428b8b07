// The window's progress sink. A service call's progress is queued and
// returns at once; the window's thread applies what is queued in batches, at
// most once per frame, so a burst of results costs one insertion per list
// instead of one redraw per row, and a flood leaves the window responsive.
// A call made on the window's thread first applies everything queued, then
// itself, so the order of the calls is kept. An operation's end is posted
// behind its progress and runs on the window's thread outside any batch.
// Everything else here (adapter rows, the current parameters, Busy and Idle,
// message boxes and questions) is the window's own and runs on its thread.
// Once Shutdown() has run every call does nothing.
#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "base/adapters.h"
#include "gui/data/current_params.h"
#include "engine/progress.h"
#include "engine/validation.h"
#include "gui/data/resource_ids.h"
#include "gui/main_controls.h"
#include "gui/operations.h"

class QAbstractButton;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QTimer;

namespace qm {

class FrontEndReceiver;

// The identifiers of MainControls::OperationControls(): the buttons that
// start a search and both lists, off while an operation runs.
inline constexpr int kOperationControls[4] = {IDC_FIND_ADAPTERS, IDC_FIND_DEVICES, IDC_ADAPTER_LIST,
                                              IDC_DEVICE_LIST};

class QtFrontEnd final : public Progress {
 public:
  // At most one batch per this interval.
  static constexpr std::chrono::milliseconds kFrameInterval{16};
  // A frame's batch takes about this long at most, so that a flood of
  // results leaves the window time to draw and to answer the user; what
  // does not fit goes in with the next frame. A batch never takes fewer
  // events than kMinFrameEvents.
  static constexpr std::chrono::milliseconds kFrameBudget{8};
  static constexpr std::size_t kMinFrameEvents = 512;

  // owner: the main window, owner of the message boxes. Construct on the
  // window's thread; that thread is the one calls are carried out on.
  explicit QtFrontEnd(QWidget* owner);
  ~QtFrontEnd() override;
  QtFrontEnd(const QtFrontEnd&) = delete;
  QtFrontEnd& operator=(const QtFrontEnd&) = delete;

  // The window's controls, the lists with their models set. A control the
  // window does not have stays null and is left alone.
  void SetControls(const MainControls& controls);
  // One control by its template identifier, for a test that makes only the
  // few it needs; a widget of another type than the control's is not kept.
  void AddControl(int control, QWidget* widget);

  // Applies everything queued now (window's thread), up to an operation's
  // end: that runs with the next frame, never inside a flush.
  void Flush();

  // Marks the front end closed: what is queued is dropped (an operation's
  // end with it), open message boxes are closed and the wait cursor is
  // ended. Window's thread only; safe to call more than once.
  void Shutdown();
  bool IsShutDown() const;

  // Any thread: runs done on the window's thread once everything posted
  // before it is in the controls, outside the batch that put it there, so a
  // modal box it opens cannot re-enter a batch.
  void PostCompletion(std::function<void()> done);

  // When set, message boxes are not shown: the handler gets the text, caption
  // and icon instead (on the window's thread) and the box counts as closed.
  using MessageBoxHandler = std::function<void(std::string text, std::string caption, MessageIcon)>;
  void SetMessageBoxHandlerForTesting(MessageBoxHandler handler);
  // The same for questions: the handler answers instead of the user. Without
  // one, while a message box handler is set, a question goes to that handler
  // (as a warning) and is answered No.
  using ConfirmHandler = std::function<bool(std::string text, std::string caption)>;
  void SetConfirmHandlerForTesting(ConfirmHandler handler);

  // True while queued events are being put into the controls (window's
  // thread): a control's signal that would call back into the logic now
  // must wait until the batch has ended, or later events would overtake it.
  bool Applying() const { return applying_ > 0; }

  // Depth of Busy calls not yet ended by Idle (window's thread).
  int WaitCursorDepth() const { return waitCursorDepth_; }
  // Batches applied so far, and whether one is due (window's thread).
  int BatchCount() const { return batches_; }
  bool BatchScheduled() const;

  // Progress, from any thread.
  void ActivityLine(std::string line) override;
  void ReadersCleared() override;
  void ReaderFound(int row, const DeviceEntry& entry) override;
  void ReaderUpdated(int row, const DeviceEntry& entry, ReaderChange change) override;

  // The rest is the window's own, on its thread only; each applies what is
  // queued first. The buttons that start a search and both lists, together.
  void OperationControlsEnabled(bool enabled);
  // An operation began: its controls are disabled and the wait cursor shows.
  void Busy();
  // It ended: controls enabled, wait cursor gone, focus on its button.
  void Idle(Operation finished, FocusMode focus);
  // No operation could begin after Busy: controls enabled, wait cursor
  // gone, the focus left where it is.
  void NotBusy();
  // The focus goes to the operation's button as Idle moves it.
  void FocusOperationButton(Operation operation, FocusMode focus);
  void AdaptersCleared();
  // The next adapter row, after the ones listed since the last clear: one
  // of the adapter's addresses (the first when address is null). The
  // automatic row is selected once the adapters are listed, as if the user
  // had clicked it.
  void AdapterListed(const AdapterInfo& adapter, const Ipv4Address* address = nullptr,
                     bool automatic = false);
  // The current-parameter group shows a reader, and the new-parameter
  // controls become usable; nullopt empties the group and disables them.
  void CurrentParametersShown(const std::optional<CurrentParameters>& shown);
  // Selects the reader's row and, when the view shows it, shows the reader
  // in the group.
  void SelectReader(int row, const CurrentParameters& shown);
  // A modal message box; returns when the user has closed it.
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon);
  // A yes/no question, No the default and Escape; true only when the user
  // said yes (false also once the front end is shut down).
  bool Confirm(std::string_view text, std::string_view caption);
  // The first selected row of the reader list, or nullopt when none is.
  std::optional<int> SelectedReaderRow();
  NewParameterFields NewParameters();

 private:
  struct ControlsEnabled {
    bool enabled;
  };
  struct BusyEvent {};
  struct IdleEvent {
    std::optional<Operation> finished;
    FocusMode focus;
  };
  struct AdaptersClearedEvent {};
  struct AdapterRow {
    QStringList cells;
    bool automatic = false;
  };
  struct ReadersClearedEvent {};
  struct ReaderRow {
    QStringList cells;
    unsigned marks;  // ReaderTableModel's mark bits
  };
  // The row's reader shares its address (marks: kSharedAddressMark): marked,
  // and its version column back to the text it had before an extended
  // version came; or its MAC is reported from another address too
  // (kSharedMacMark): marked only.
  struct ReaderShared {
    int row;
    unsigned marks;
    std::optional<QString> version;
  };
  // Selects the row and shows its reader in the group, when the view shows it.
  // The parameters are held apart: every queued event is as large as the
  // largest kind, and a /16 of readers queues tens of thousands of events.
  struct ReaderSelected {
    int row;
    std::shared_ptr<const CurrentParameters> shown;
  };
  struct ReaderVersion {
    int row;
    QString text;
  };
  struct Parameters {
    std::shared_ptr<const CurrentParameters> shown;  // null: no reader
  };
  // As the engine wrote it (UTF-8, half the size of a QString while it waits
  // in the queue); made a QString on the window's thread.
  struct Line {
    std::string text;
  };
  // An operation's end: never part of a batch.
  struct Completion {
    std::function<void()> done;
  };
  using Event = std::variant<ControlsEnabled, BusyEvent, IdleEvent, AdaptersClearedEvent,
                             AdapterRow, ReadersClearedEvent, ReaderRow, ReaderShared,
                             ReaderVersion, ReaderSelected, Parameters, Line, Completion>;

  friend class FrontEndReceiver;

  // From the window's thread: applies what is queued, then the event. From
  // any other: queues it and, for the first event since the last batch,
  // asks the window's thread for one.
  void Post(Event event);
  // Window's thread only: applies what is queued, then the event.
  void ApplyNow(Event event);
  // Moves the queued events ahead of the first completion into batch, at
  // most `most` of them (mutex_ held).
  void TakeQueued(std::vector<Event>& batch, std::size_t most);
  // Asks the window's thread for OnWake (mutex_ held).
  void WakeUp();
  // Window's thread: the receiver's wake-up. Starts the frame timer for the
  // queued events.
  void OnWake();
  // Starts the frame timer for the next batch, unless it runs.
  void ScheduleBatch();
  // The frame timer: applies the next frame's share of what is queued.
  void ApplyFrame();
  void ApplyBatch(std::vector<Event>& batch);
  void Apply(std::vector<Event>& batch);
  void ApplyOne(Event& event);

  void SetEnabled(std::span<QWidget* const> controls, bool enabled);
  static void SetText(QLineEdit* edit, const QString& text);
  static void SetCheck(QAbstractButton* button, bool checked);
  static QString Text(const QLineEdit* edit);
  static bool Checked(const QAbstractButton* button);
  // The list when it has its model, or null.
  static ReportListView* List(ReportListView* list);
  ActivityListBox* ActivityList() const;
  // The button that starts the operation.
  QPushButton* ButtonOf(Operation operation) const;
  // The reader list and both parameter groups emptied, the new-parameter
  // controls disabled: no reader is selected any more.
  void ClearReaderControls();
  // The current-parameter group shows a reader (nullopt: empties it); the
  // new-parameter controls are usable only while it shows one.
  void ShowCurrentParameters(const std::optional<CurrentParameters>& reader);
  void MoveFocus(Operation finished, FocusMode focus);
  void EndBusy();
  // Selects the row listed as automatic (the only adapter other than
  // loopback with an IPv4 address) once the adapters are listed, as if the
  // user had clicked it; without one, nothing.
  void ChooseOnlyAdapter();
  // Shows the override wait cursor while an operation runs and no box is
  // open, and tells screen readers the window is busy while one runs.
  void UpdateCursor();
  bool OnWindowThread() const { return std::this_thread::get_id() == windowThread_; }
  void ShowMessageNow(const QString& text, const QString& caption, MessageIcon icon);
  // A Yes/No box, No the default; true for Yes.
  bool AskNow(const QString& text, const QString& caption);

  QPointer<QWidget> owner_;
  std::unique_ptr<FrontEndReceiver> receiver_;  // on the window's thread; wake-ups go to it
  QTimer* frameTimer_;                          // owned by receiver_
  std::thread::id windowThread_;
  MainControls controls_;

  mutable std::mutex mutex_;
  // Guarded by mutex_.
  bool closed_ = false;
  bool wakeRequested_ = false;  // a wake-up is on its way to the window's thread
  std::deque<Event> queue_;

  // Window's thread only.
  std::chrono::steady_clock::time_point lastFlush_{};
  double eventCostUs_ = 10;  // what applying one event has been costing
  int batches_ = 0;
  int applying_ = 0;
  int waitCursorDepth_ = 0;
  int automaticAdapterRow_ = -1;  // the adapter row to choose without asking
  int boxesOpen_ = 0;
  bool cursorShown_ = false;
  std::vector<QPointer<QMessageBox>> openBoxes_;
  MessageBoxHandler boxHandler_;
  ConfirmHandler confirmHandler_;
};

}  // namespace qm
