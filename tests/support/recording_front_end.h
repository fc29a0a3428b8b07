// A front end for headless tests: records what the logic told it, answers
// its questions at once from what the test set, and shows message boxes by
// recording them (they count as closed at once).
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/front_end.h"

namespace qm::test {

class RecordingFrontEnd final : public FrontEnd {
 public:
  struct Box {
    std::string text;
    std::string caption;
    MessageIcon icon;
  };
  using Rows = std::vector<std::vector<std::string>>;

  // What a window would show now.
  struct State {
    Rows adapterRows;                   // description, address
    Rows readerRows;                    // address, ID, version (extended once known), MAC
    std::vector<std::string> activity;  // the newest kMaxActivityLines lines
    CurrentParameters current;          // the current-parameter group
    bool newControlsEnabled = false;    // Set and the new-parameter controls
    NewParameterFields fields;          // the new-parameter fields
    bool operationControlsEnabled = true;
    int waitCursorDepth = 0;
    std::optional<Operation> focus;  // the button the last Idle focused
    FocusMode focusMode = FocusMode::DefaultButton;
  };

  // FrontEnd
  void OperationControlsEnabled(bool enabled) override;
  void Busy() override;
  void Idle(Operation finished, FocusMode focus) override;
  void AdaptersCleared() override;
  void AdapterListed(const AdapterInfo& adapter) override;
  void ReadersCleared() override;
  void ReaderFound(int row, const DeviceEntry& entry) override;
  void ReaderUpdated(int row, const DeviceEntry& entry, ReaderChange change) override;
  void CurrentParametersShown(const std::optional<CurrentParameters>& shown) override;
  void ActivityLine(std::string line) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  // Recorded as a box with MessageIcon::Warning; answered with SetAnswer's.
  bool Confirm(std::string_view text, std::string_view caption) override;
  // Records the outcome, selects its row, and shows a warning box when
  // the change was not taken.
  void SetChecked(const SetOutcome& outcome) override;
  std::optional<int> SelectedReaderRow() override;
  NewParameterFields NewParameters() override;

  // Test side; all thread-safe.
  State Snapshot();
  std::vector<std::string> Activity();
  Rows ReaderRows();
  std::vector<Box> Boxes();
  void ClearBoxes();
  // Every call so far, by name ("Busy", "ReaderFound 0", "ActivityLine <text>", ...).
  std::vector<std::string> Calls();
  // What the user selected and typed.
  void SelectReader(std::optional<int> row);
  void SetFields(NewParameterFields fields);
  void EnableOperationControls(bool enabled);
  // What Confirm answers (No until set).
  void SetAnswer(bool yes);
  std::vector<SetOutcome> Outcomes();
  // Called (outside the lock) whenever a message box is shown.
  void OnMessageBox(std::function<void(const Box&)> hook);

 private:
  void Record(std::string call);

  std::mutex mutex_;
  State state_;
  std::deque<std::string> activity_;
  std::optional<int> selectedReader_;
  std::vector<Box> boxes_;
  bool answer_ = false;
  std::vector<SetOutcome> outcomes_;
  std::vector<std::string> calls_;
  std::function<void(const Box&)> boxHook_;
};

}  // namespace qm::test
