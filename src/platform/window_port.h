// Everything the tool's logic does to a window control goes through this
// interface, keyed by the control identifiers of the main dialog. The Qt
// window implements it for real; MemoryPort implements it for headless tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class MessageIcon { None, Error, Warning, Information };

class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // Runs fn on the window's thread while the caller waits; a call made on the
  // window's thread runs fn directly. Used to make several control calls one
  // unit that no other thread's calls interleave with.
  virtual void RunOnUiThread(const std::function<void()>& fn) = 0;

  // Any control: window text, check state, enabled state, focus.
  virtual void SetText(int control, std::string_view text) = 0;
  virtual std::string GetText(int control) = 0;
  virtual void SetCheck(int control, bool checked) = 0;
  virtual bool GetCheck(int control) = 0;
  virtual void Enable(int control, bool enabled) = 0;
  virtual bool IsEnabled(int control) = 0;
  virtual void SetFocus(int control) = 0;
  // Moves the dialog focus to the control and makes it the default button
  // where it is a push button.
  virtual void NextDialogControl(int control) = 0;

  // Report-style list views (adapter and reader lists).
  virtual void ListDeleteAll(int control) = 0;
  virtual void ListInsertRow(int control, int row, std::string_view text) = 0;
  virtual void ListSetCell(int control, int row, int column, std::string_view text) = 0;
  virtual int ListFirstSelected(int control) = 0;  // -1 when no row is selected

  // List box (activity list).
  virtual int LineCount(int control) = 0;
  virtual void DeleteLine(int control, int index) = 0;
  virtual void AddLine(int control, std::string_view text) = 0;
  virtual void SetTopIndex(int control, int index) = 0;
  // Width in pixels of text in the list box's font; nullopt when it cannot be measured.
  virtual std::optional<int> MeasureText(int control, std::string_view text) = 0;
  virtual int HorizontalExtent(int control) = 0;
  virtual void SetHorizontalExtent(int control, int extent) = 0;
  virtual void ResetContent(int control) = 0;
  virtual void SetLineSelected(int control, int index, bool selected) = 0;
  virtual std::vector<int> SelectedLines(int control) = 0;  // ascending
  virtual std::string LineText(int control, int index) = 0;

  // A modal message box with an OK button, owned by the main window. Returns
  // when the user has closed it.
  virtual void MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) = 0;

  // The wait cursor over the whole window; calls nest.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};

}  // namespace qm
