// The window port over the main window's Qt widgets. A call from a worker
// thread is carried out on the window's thread while the worker waits; a call
// made on the window's thread runs directly. Once Shutdown() has run, every
// call does nothing and returns its empty value, and workers waiting for the
// window's thread are let go, so closing the window can join them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/window_port.h"

class QMessageBox;

namespace qm {

class QtPort final : public WindowPort {
 public:
  // owner: the main window, owner of the message boxes. Construct on the
  // window's thread; that thread is the one calls are carried out on.
  explicit QtPort(QWidget* owner);
  ~QtPort() override;
  QtPort(const QtPort&) = delete;
  QtPort& operator=(const QtPort&) = delete;

  // Makes a widget reachable by its control identifier.
  void AddControl(int control, QWidget* widget);
  QWidget* Control(int control) const;

  // Marks the port closed: waiting workers return at once with empty values,
  // open message boxes are closed and the wait cursor is ended. Window's
  // thread only; safe to call more than once.
  void Shutdown();
  bool IsShutDown() const;
  // True while the window's thread is carrying out a worker's call, i.e. the
  // current code runs inside one (a message box's own event loop).
  bool InsideWorkerCall() const { return insideWorkerCall_ > 0; }

  // When set, message boxes are not shown: the handler gets the text, caption
  // and icon instead (on the window's thread) and the box counts as closed.
  using MessageBoxHandler = std::function<void(std::string text, std::string caption, MessageIcon)>;
  void SetMessageBoxHandlerForTesting(MessageBoxHandler handler);

  void RunOnUiThread(const std::function<void()>& fn) override;
  void SetText(int control, std::string_view text) override;
  std::string GetText(int control) override;
  void SetCheck(int control, bool checked) override;
  bool GetCheck(int control) override;
  void Enable(int control, bool enabled) override;
  bool IsEnabled(int control) override;
  void SetFocus(int control) override;
  void NextDialogControl(int control) override;
  void ListDeleteAll(int control) override;
  void ListInsertRow(int control, int row, std::string_view text) override;
  void ListSetCell(int control, int row, int column, std::string_view text) override;
  int ListFirstSelected(int control) override;
  int LineCount(int control) override;
  void DeleteLine(int control, int index) override;
  void AddLine(int control, std::string_view text) override;
  void SetTopIndex(int control, int index) override;
  std::optional<int> MeasureText(int control, std::string_view text) override;
  int HorizontalExtent(int control) override;
  void SetHorizontalExtent(int control, int extent) override;
  void ResetContent(int control) override;
  void SetLineSelected(int control, int index, bool selected) override;
  std::vector<int> SelectedLines(int control) override;
  std::string LineText(int control, int index) override;
  void MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

  // Depth of BeginWaitCursor calls not yet ended (window's thread).
  int WaitCursorDepth() const { return waitCursorDepth_; }

 private:
  struct Pending;
  // Runs body on the window's thread while the caller waits. False when the
  // port is shut down (or becomes so before body starts): body did not run.
  template <typename F>
  bool Run(F&& body);
  // Shows the override wait cursor while an operation runs and no box is open.
  void UpdateCursor();
  bool OnWindowThread() const { return std::this_thread::get_id() == windowThread_; }
  void ShowMessageBox(const QString& text, const QString& caption, MessageIcon icon);

  QPointer<QWidget> owner_;
  std::unique_ptr<QObject> receiver_;  // lives on the window's thread; queued calls go to it
  std::thread::id windowThread_;
  std::map<int, QPointer<QWidget>> controls_;

  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool closed_ = false;  // guarded by mutex_

  // Window's thread only.
  int insideWorkerCall_ = 0;
  int waitCursorDepth_ = 0;
  int boxesOpen_ = 0;
  bool cursorShown_ = false;
  std::vector<QPointer<QMessageBox>> openBoxes_;
  MessageBoxHandler boxHandler_;
};

}  // namespace qm
