// A window port that keeps every control's state in memory and answers
// message boxes at once, so the tool's logic runs headless in tests.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/window_port.h"

namespace qm {

class MemoryPort final : public WindowPort {
 public:
  struct Box {
    std::string text;
    std::string caption;
    MessageIcon icon;
  };
  struct Control {
    std::string text;
    bool checked = false;
    bool enabled = true;
    std::vector<std::vector<std::string>> rows;  // list view rows, cells by column
    std::set<int> selectedRows;
    std::vector<std::string> lines;  // list box lines (filled by Snapshot)
    std::set<int> selectedLines;
    int topIndex = 0;
    int horizontalExtent = 0;
  };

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

  // Test helpers (thread-safe).
  Control Snapshot(int control);
  std::vector<Box> Boxes();
  void ClearBoxes();
  void SelectRows(int control, std::set<int> rows);
  int WaitCursorDepth();
  int Focus();
  int DefaultButton();
  // Width of a measured text: pixels per byte; a negative value makes measuring fail.
  void SetPixelsPerChar(int pixels);
  // Called (outside the port's lock) whenever a message box is shown.
  void OnMessageBox(std::function<void(const Box&)> hook);

 private:
  Control& At(int control);
  std::recursive_mutex mutex_;
  std::map<int, Control> controls_;
  // List box lines apart from the controls: dropping the oldest of 65,535
  // lines must stay cheap.
  std::map<int, std::deque<std::string>> lines_;
  std::vector<Box> boxes_;
  std::function<void(const Box&)> boxHook_;
  int waitCursorDepth_ = 0;
  int focus_ = 0;
  int defaultButton_ = 0;
  int pixelsPerChar_ = 6;
};

}  // namespace qm
