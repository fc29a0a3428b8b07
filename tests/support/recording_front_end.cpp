/*
 * Stands in for the window in headless tests. A call from the logic takes the one mutex, appends a
 * text line to the call log and applies to the state what a window would then show. Tests script
 * the other direction beforehand, setting the selection, fields and answer that the logic's
 * questions return, and afterwards read copies taken under the same mutex. Message boxes also go
 * to an optional hook, run once the mutex is free.
 */
#include "recording_front_end.h"

#include "base/trace.h"

namespace qm::test {

// Takes no lock itself: the caller must already hold mutex_, which is not recursive, so locking
// here would deadlock.
void RecordingFrontEnd::Record(std::string call) { calls_.push_back(std::move(call)); }

void RecordingFrontEnd::OperationControlsEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  Record(enabled ? "OperationControlsEnabled" : "OperationControlsDisabled");
  state_.operationControlsEnabled = enabled;
}

void RecordingFrontEnd::Busy() {
  std::lock_guard lock(mutex_);
  Record("Busy");
  state_.operationControlsEnabled = false;
  ++state_.waitCursorDepth;
}

void RecordingFrontEnd::Idle(Operation finished, FocusMode focus) {
  std::lock_guard lock(mutex_);
  Record("Idle");
  state_.operationControlsEnabled = true;
  // Busy raises the depth and this lowers it, so nested pairs balance: two Busy calls and one Idle
  // leave 1. The check keeps an Idle without a Busy at 0 instead of going negative.
  if (state_.waitCursorDepth > 0) --state_.waitCursorDepth;
  state_.focus = finished;
  state_.focusMode = focus;
}

void RecordingFrontEnd::AdaptersCleared() {
  std::lock_guard lock(mutex_);
  Record("AdaptersCleared");
  state_.adapterRows.clear();
}

void RecordingFrontEnd::AdapterListed(const AdapterInfo& adapter) {
  std::lock_guard lock(mutex_);
  Record("AdapterListed");
  state_.adapterRows.push_back({adapter.Description, adapter.Address});
}

void RecordingFrontEnd::ReadersCleared() {
  std::lock_guard lock(mutex_);
  Record("ReadersCleared");
  // The current and new-parameter values go with the rows, but the selected row and
  // newControlsEnabled are left as they were.
  state_.readerRows.clear();
  state_.current = {};
  state_.fields = {};
}

void RecordingFrontEnd::ReaderFound(int row, const DeviceEntry& entry) {
  std::lock_guard lock(mutex_);
  Record("ReaderFound " + std::to_string(row));
  // A row out of turn would be a fault of the logic; record it visibly.
  if (row != static_cast<int>(state_.readerRows.size())) Record("ReaderFound out of order");
  // Cell order matters: ReaderUpdated overwrites index 2, the version. The row is appended even
  // when its number was out of turn, so from then on row numbers and positions may differ.
  state_.readerRows.push_back({entry.SenderIpText, entry.IdText, entry.VersionText, entry.MacText});
  if (entry.SharedAddress) Record("ReaderShared " + std::to_string(row));
}

void RecordingFrontEnd::ReaderUpdated(int row, const DeviceEntry& entry, ReaderChange change) {
  std::lock_guard lock(mutex_);
  Record("ReaderUpdated " + std::to_string(row));
  // Checked before indexing, so an unknown row leaves its mark in the call log and changes no
  // cell.
  if (row < 0 || row >= static_cast<int>(state_.readerRows.size())) {
    Record("ReaderUpdated unknown row");
    return;
  }
  if (change == ReaderChange::ExtendedVersion) {
    state_.readerRows[static_cast<std::size_t>(row)][2] = entry.ExtendedVersionText;
  }
  if (change == ReaderChange::SharedAddress) {
    // Puts the plain version back, replacing an extended one shown earlier.
    state_.readerRows[static_cast<std::size_t>(row)][2] = entry.VersionText;
    Record("ReaderShared " + std::to_string(row));
  }
}

void RecordingFrontEnd::CurrentParametersShown(const std::optional<CurrentParameters>& shown) {
  std::lock_guard lock(mutex_);
  Record("CurrentParametersShown");
  // With nothing to show, the group falls back to default values and the new-parameter controls
  // are disabled.
  state_.current = shown.value_or(CurrentParameters{});
  state_.newControlsEnabled = shown.has_value();
}

void RecordingFrontEnd::ActivityLine(std::string line) {
  std::lock_guard lock(mutex_);
  Record("ActivityLine " + line);
  // Dropping the oldest line before adding keeps the deque within kMaxActivityLines; the call log
  // still holds every line.
  if (activity_.size() >= static_cast<std::size_t>(kMaxActivityLines)) activity_.pop_front();
  activity_.push_back(std::move(line));
}

void RecordingFrontEnd::ShowMessage(std::string_view text, std::string_view caption,
                                    MessageIcon icon) {
  Box box{std::string(text), std::string(caption), icon};
  std::function<void(const Box&)> hook;
  {
    std::lock_guard lock(mutex_);
    Record("ShowMessage " + box.text);
    boxes_.push_back(box);
    // The hook is copied under the lock and called after it is released, so it may itself call
    // Snapshot, Boxes or SetAnswer without deadlocking.
    hook = boxHook_;
  }
  if (hook) hook(box);
}

bool RecordingFrontEnd::Confirm(std::string_view text, std::string_view caption) {
  Box box{std::string(text), std::string(caption), MessageIcon::Warning};
  std::function<void(const Box&)> hook;
  bool answer = false;
  {
    std::lock_guard lock(mutex_);
    Record("Confirm " + box.text);
    boxes_.push_back(box);
    hook = boxHook_;
    // Taken before the hook runs, so a SetAnswer made inside the hook counts from the next Confirm
    // on.
    answer = answer_;
  }
  if (hook) hook(box);
  return answer;
}

void RecordingFrontEnd::SetChecked(const SetOutcome& outcome) {
  {
    std::lock_guard lock(mutex_);
    Record(std::string("SetChecked ") + (outcome.changed ? "changed " : "not changed ") +
           outcome.message);
    outcomes_.push_back(outcome);
    // An outcome without a row leaves the selection and the shown parameters alone.
    if (outcome.row) {
      selectedReader_ = outcome.row;
      state_.current = outcome.shown;
      state_.newControlsEnabled = true;
    }
  }
  // As the window does: a change not taken is a warning box.
  if (!outcome.changed)
    ShowMessage(outcome.message, "Set Network Configuration", MessageIcon::Warning);
}

void RecordingFrontEnd::SetAnswer(bool yes) {
  std::lock_guard lock(mutex_);
  answer_ = yes;
}

std::vector<SetOutcome> RecordingFrontEnd::Outcomes() {
  std::lock_guard lock(mutex_);
  return outcomes_;
}

std::optional<int> RecordingFrontEnd::SelectedReaderRow() {
  std::lock_guard lock(mutex_);
  // Questions are logged too, so tests can check when the logic asked.
  Record("SelectedReaderRow");
  return selectedReader_;
}

NewParameterFields RecordingFrontEnd::NewParameters() {
  std::lock_guard lock(mutex_);
  Record("NewParameters");
  return state_.fields;
}

RecordingFrontEnd::State RecordingFrontEnd::Snapshot() {
  std::lock_guard lock(mutex_);
  State state = state_;
  // The lines live in activity_, and state_.activity stays empty; only the returned copy is
  // filled.
  state.activity.assign(activity_.begin(), activity_.end());
  return state;
}

std::vector<std::string> RecordingFrontEnd::Activity() {
  std::lock_guard lock(mutex_);
  return {activity_.begin(), activity_.end()};
}

RecordingFrontEnd::Rows RecordingFrontEnd::ReaderRows() {
  std::lock_guard lock(mutex_);
  return state_.readerRows;
}

std::vector<RecordingFrontEnd::Box> RecordingFrontEnd::Boxes() {
  std::lock_guard lock(mutex_);
  return boxes_;
}

void RecordingFrontEnd::ClearBoxes() {
  std::lock_guard lock(mutex_);
  boxes_.clear();
}

std::vector<std::string> RecordingFrontEnd::Calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingFrontEnd::SelectReader(std::optional<int> row) {
  std::lock_guard lock(mutex_);
  selectedReader_ = row;
}

void RecordingFrontEnd::SetFields(NewParameterFields fields) {
  std::lock_guard lock(mutex_);
  state_.fields = std::move(fields);
}

void RecordingFrontEnd::EnableOperationControls(bool enabled) {
  std::lock_guard lock(mutex_);
  // Sets the flag without a log entry, unlike OperationControlsEnabled, so test setup does not
  // show up among the logic's calls.
  state_.operationControlsEnabled = enabled;
}

void RecordingFrontEnd::OnMessageBox(std::function<void(const Box&)> hook) {
  std::lock_guard lock(mutex_);
  boxHook_ = std::move(hook);
}

}  // namespace qm::test
