/*
 * Keeps the state of a window's controls in memory, so that code written against the window port
 * runs without a real window. Setters and getters work on records found by control id, while list
 * lines sit in a container of their own; Snapshot joins both into one copy. A single mutex guards
 * this state, and RunOnUiThread holds it across a whole unit of calls. Message boxes are recorded
 * and passed to an optional hook instead of being shown.
 */
#include "platform/memory_port.h"

#include <algorithm>

#include "shell/resource_ids.h"

namespace qm {

namespace {

// Decides which controls NextDialogControl may turn into the default button.
bool IsPushButton(int control) {
  return control == IDC_FIND_ADAPTERS || control == IDC_FIND_DEVICES ||
         control == IDC_SUBNET_CHEAT_SHEET || control == IDC_SET_CONFIG;
}

}  // namespace

// Returns a reference into shared state, so callers hold mutex_ for as long as they use it.
MemoryPort::Control& MemoryPort::At(int control) { return controls_[control]; }

void MemoryPort::RunOnUiThread(const std::function<void()>& fn) {
  // Holding the lock for the whole unit keeps other threads' calls out of it,
  // as the real window's thread does by running one unit at a time.
  std::lock_guard lock(mutex_);
  // Runs on the calling thread and is finished on return. fn calls other port methods that lock
  // mutex_ again, so the mutex has to allow re-entry by its owner.
  fn();
}

void MemoryPort::SetText(int control, std::string_view text) {
  std::lock_guard lock(mutex_);
  At(control).text.assign(text);
}

std::string MemoryPort::GetText(int control) {
  std::lock_guard lock(mutex_);
  return At(control).text;
}

void MemoryPort::SetCheck(int control, bool checked) {
  std::lock_guard lock(mutex_);
  At(control).checked = checked;
}

bool MemoryPort::GetCheck(int control) {
  std::lock_guard lock(mutex_);
  return At(control).checked;
}

void MemoryPort::Enable(int control, bool enabled) {
  std::lock_guard lock(mutex_);
  At(control).enabled = enabled;
}

bool MemoryPort::IsEnabled(int control) {
  std::lock_guard lock(mutex_);
  return At(control).enabled;
}

void MemoryPort::SetFocus(int control) {
  std::lock_guard lock(mutex_);
  focus_ = control;
}

// Focus goes to whatever control is named, but the default button changes only for a push button;
// moving on to a text field keeps the previous default. SetFocus leaves the default alone in both
// cases.
void MemoryPort::NextDialogControl(int control) {
  std::lock_guard lock(mutex_);
  focus_ = control;
  if (IsPushButton(control)) defaultButton_ = control;
}

void MemoryPort::ListDeleteAll(int control) {
  std::lock_guard lock(mutex_);
  Control& c = At(control);
  c.rows.clear();
  // The selection holds row indices, which would point at nothing once the rows are gone.
  c.selectedRows.clear();
}

void MemoryPort::ListInsertRow(int control, int row, std::string_view text) {
  std::lock_guard lock(mutex_);
  Control& c = At(control);
  const auto size = static_cast<int>(c.rows.size());
  // Positions outside the list are clamped: with 3 rows, 10 appends at 3 and -1 inserts at 0.
  const int at = std::clamp(row, 0, size);
  c.rows.insert(c.rows.begin() + at, std::vector<std::string>{std::string(text)});
  // Selected rows at or after the new one move down with their content.
  std::set<int> moved;
  // Inserting at 1 while rows 0 and 2 are selected leaves 0 and 3 selected.
  for (int r : c.selectedRows) moved.insert(r >= at ? r + 1 : r);
  c.selectedRows = std::move(moved);
}

void MemoryPort::ListSetCell(int control, int row, int column, std::string_view text) {
  std::lock_guard lock(mutex_);
  Control& c = At(control);
  if (row < 0 || row >= static_cast<int>(c.rows.size()) || column < 0) return;
  auto& cells = c.rows[static_cast<std::size_t>(row)];
  // A new row has only its first cell, so rows grow on demand: writing column 3 then adds empty
  // cells 1 and 2 as well.
  if (cells.size() <= static_cast<std::size_t>(column)) {
    cells.resize(static_cast<std::size_t>(column) + 1);
  }
  cells[static_cast<std::size_t>(column)].assign(text);
}

int MemoryPort::ListFirstSelected(int control) {
  std::lock_guard lock(mutex_);
  const Control& c = At(control);
  // The set is ordered, so its first element is the topmost selected row.
  return c.selectedRows.empty() ? -1 : *c.selectedRows.begin();
}

int MemoryPort::LineCount(int control) {
  std::lock_guard lock(mutex_);
  return static_cast<int>(lines_[control].size());
}

void MemoryPort::DeleteLine(int control, int index) {
  std::lock_guard lock(mutex_);
  Control& c = At(control);
  auto& lines = lines_[control];
  if (index < 0 || index >= static_cast<int>(lines.size())) return;
  lines.erase(lines.begin() + index);
  std::set<int> moved;
  for (int l : c.selectedLines) {
    if (l < index) {
      moved.insert(l);
    } else if (l > index) {
      moved.insert(l - 1);
    }
  }
  c.selectedLines = std::move(moved);
}

void MemoryPort::AddLine(int control, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_[control].emplace_back(text);
}

void MemoryPort::SetTopIndex(int control, int index) {
  std::lock_guard lock(mutex_);
  At(control).topIndex = index;
}

std::optional<int> MemoryPort::MeasureText(int, std::string_view text) {
  std::lock_guard lock(mutex_);
  // A negative setting makes measuring fail, which takes PostActivityText down its path without a
  // width.
  if (pixelsPerChar_ < 0) return std::nullopt;
  // Counts bytes, not characters: at 7 pixels, a two-byte UTF-8 letter measures 14.
  return pixelsPerChar_ * static_cast<int>(text.size());
}

int MemoryPort::HorizontalExtent(int control) {
  std::lock_guard lock(mutex_);
  return At(control).horizontalExtent;
}

void MemoryPort::SetHorizontalExtent(int control, int extent) {
  std::lock_guard lock(mutex_);
  At(control).horizontalExtent = extent;
}

// Leaves the horizontal extent as it was, which ClearActivity relies on to keep it.
void MemoryPort::ResetContent(int control) {
  std::lock_guard lock(mutex_);
  Control& c = At(control);
  lines_[control].clear();
  c.selectedLines.clear();
  c.topIndex = 0;
}

void MemoryPort::SetLineSelected(int control, int index, bool selected) {
  std::lock_guard lock(mutex_);
  Control& c = At(control);
  if (index < 0 || index >= static_cast<int>(lines_[control].size())) return;
  if (selected) {
    c.selectedLines.insert(index);
  } else {
    c.selectedLines.erase(index);
  }
}

std::vector<int> MemoryPort::SelectedLines(int control) {
  std::lock_guard lock(mutex_);
  const Control& c = At(control);
  // Ascending order, so SelectedResponsesText joins the lines from top to bottom.
  return {c.selectedLines.begin(), c.selectedLines.end()};
}

std::string MemoryPort::LineText(int control, int index) {
  std::lock_guard lock(mutex_);
  const auto& lines = lines_[control];
  if (index < 0 || index >= static_cast<int>(lines.size())) return {};
  return lines[static_cast<std::size_t>(index)];
}

void MemoryPort::MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
  Box box{std::string(text), std::string(caption), icon};
  std::function<void(const Box&)> hook;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the hook runs, so a hook that calls Boxes finds this box as well.
    boxes_.push_back(box);
    // Copied under the lock, so OnMessageBox on another thread can replace the hook while this one
    // is being called.
    hook = boxHook_;
  }
  // Outside the lock, so a hook may inspect the port.
  if (hook) hook(box);
}

void MemoryPort::BeginWaitCursor() {
  std::lock_guard lock(mutex_);
  // A depth rather than a flag, so that nested waits work; it returns to its starting value only
  // when each begin has its end.
  ++waitCursorDepth_;
}

void MemoryPort::EndWaitCursor() {
  std::lock_guard lock(mutex_);
  --waitCursorDepth_;
}

MemoryPort::Control MemoryPort::Snapshot(int control) {
  std::lock_guard lock(mutex_);
  Control copy = At(control);
  const auto& lines = lines_[control];
  // Control records don't receive lines as they are added, so the copy is filled from lines_ here.
  // Later calls on the port don't change it.
  copy.lines.assign(lines.begin(), lines.end());
  return copy;
}

std::vector<MemoryPort::Box> MemoryPort::Boxes() {
  std::lock_guard lock(mutex_);
  return boxes_;
}

void MemoryPort::ClearBoxes() {
  std::lock_guard lock(mutex_);
  boxes_.clear();
}

// Stands in for the user's choice: replaces the whole selection, without checking the indices
// against the rows present.
void MemoryPort::SelectRows(int control, std::set<int> rows) {
  std::lock_guard lock(mutex_);
  At(control).selectedRows = std::move(rows);
}

int MemoryPort::WaitCursorDepth() {
  std::lock_guard lock(mutex_);
  return waitCursorDepth_;
}

int MemoryPort::Focus() {
  std::lock_guard lock(mutex_);
  return focus_;
}

int MemoryPort::DefaultButton() {
  std::lock_guard lock(mutex_);
  return defaultButton_;
}

void MemoryPort::SetPixelsPerChar(int pixels) {
  std::lock_guard lock(mutex_);
  pixelsPerChar_ = pixels;
}

void MemoryPort::OnMessageBox(std::function<void(const Box&)> hook) {
  std::lock_guard lock(mutex_);
  boxHook_ = std::move(hook);
}

}  // namespace qm
