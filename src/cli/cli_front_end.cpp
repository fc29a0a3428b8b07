/*
 * Stands between the engine, which reports through the FrontEnd overrides, and a command, which
 * reads what was reported through the getters. One mutex guards all they share, and the getters
 * return copies, so a caller can keep reading while the engine goes on. A command calls Choose
 * before it starts a set operation and reads Outcome afterwards.
 */
#include "cli/cli_front_end.h"

namespace qm::cli {

void CliFrontEnd::AdaptersCleared() {
  std::lock_guard lock(mutex_);
  adapters_.clear();
}

void CliFrontEnd::AdapterListed(const AdapterInfo& adapter) {
  std::lock_guard lock(mutex_);
  adapters_.push_back(adapter);
}

void CliFrontEnd::ActivityLine(std::string line) { console_.Progress(line); }

void CliFrontEnd::ShowMessage(std::string_view text, std::string_view, MessageIcon) {
  // The window's texts end lines with CR LF.
  std::string message;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops a CR only when an LF follows: "a\r\nb" becomes "a\nb", while a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    message.push_back(text[i]);
  }
  {
    std::lock_guard lock(mutex_);
    // The lock ends before Error, which may wait for queued progress to print.
    messages_.push_back(message);
  }
  console_.Error(message);
}

std::optional<int> CliFrontEnd::SelectedReaderRow() {
  std::lock_guard lock(mutex_);
  return row_;
}

NewParameterFields CliFrontEnd::NewParameters() {
  std::lock_guard lock(mutex_);
  return fields_;
}

std::vector<AdapterInfo> CliFrontEnd::Adapters() {
  std::lock_guard lock(mutex_);
  return adapters_;
}

std::vector<std::string> CliFrontEnd::Messages() {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::size_t CliFrontEnd::MessageCount() {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

bool CliFrontEnd::Confirm(std::string_view, std::string_view) {
  std::lock_guard lock(mutex_);
  return confirmed_;
}

void CliFrontEnd::SetChecked(const SetOutcome& outcome) {
  std::lock_guard lock(mutex_);
  outcome_ = outcome;
}

void CliFrontEnd::Choose(int row, NewParameterFields fields, bool confirmed) {
  std::lock_guard lock(mutex_);
  row_ = row;
  fields_ = std::move(fields);
  confirmed_ = confirmed;
  // Without this, Outcome could return the result of an earlier operation.
  outcome_.reset();
}

std::optional<SetOutcome> CliFrontEnd::Outcome() {
  std::lock_guard lock(mutex_);
  return outcome_;
}

}  // namespace qm::cli
