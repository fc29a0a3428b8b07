// The command line's front end: keeps the adapters the engine lists, prints
// activity lines as progress and message boxes as errors (a box counts as
// closed once printed), and answers the set operation's reads with what the
// command chose.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "engine/front_end.h"

namespace qm::cli {

class CliFrontEnd final : public FrontEnd {
 public:
  explicit CliFrontEnd(Console& console) : console_(console) {}

  void OperationControlsEnabled(bool) override {}
  void Busy() override {}
  void Idle(Operation, FocusMode) override {}
  void AdaptersCleared() override;
  void AdapterListed(const AdapterInfo& adapter) override;
  void ReadersCleared() override {}
  void ReaderFound(int, const DeviceEntry&) override {}
  void ReaderUpdated(int, const DeviceEntry&, ReaderChange) override {}
  void CurrentParametersShown(const std::optional<CurrentParameters>&) override {}
  void ActivityLine(std::string line) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  // The command has asked its own question before the operation runs.
  bool Confirm(std::string_view, std::string_view) override;
  void SetChecked(const SetOutcome& outcome) override;
  std::optional<int> SelectedReaderRow() override;
  NewParameterFields NewParameters() override;

  // Command side.
  std::vector<AdapterInfo> Adapters();
  std::vector<std::string> Messages();
  std::size_t MessageCount();
  // The set operation's reads; confirmed: what Confirm answers.
  void Choose(int row, NewParameterFields fields, bool confirmed = false);
  // The last set operation's result, when its search ran.
  std::optional<SetOutcome> Outcome();

 private:
  Console& console_;
  std::mutex mutex_;
  std::vector<AdapterInfo> adapters_;
  std::vector<std::string> messages_;
  std::optional<int> row_;
  NewParameterFields fields_;
  bool confirmed_ = false;
  std::optional<SetOutcome> outcome_;
};

}  // namespace qm::cli
