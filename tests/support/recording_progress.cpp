/*
 * Records the engine's progress calls for tests that need no front end. Each call, under one
 * mutex, is logged as text and then applied to the rows or activity lines, and tests read copies
 * of these. Calls may therefore come from several threads at once.
 */
#include "recording_progress.h"

#include "base/trace.h"

namespace qm::test {

void RecordingProgress::ActivityLine(std::string line) {
  std::lock_guard lock(mutex_);
  calls_.push_back("ActivityLine " + line);
  // Makes room first, so at most kMaxActivityLines lines remain, the newest ones; calls_ is not
  // trimmed.
  if (activity_.size() >= static_cast<std::size_t>(kMaxActivityLines)) activity_.pop_front();
  activity_.push_back(std::move(line));
}

void RecordingProgress::ReadersCleared() {
  std::lock_guard lock(mutex_);
  calls_.push_back("ReadersCleared");
  rows_.clear();
}

void RecordingProgress::ReaderFound(int row, const DeviceEntry& entry) {
  std::lock_guard lock(mutex_);
  calls_.push_back("ReaderFound " + std::to_string(row));
  // The next row must equal the current count: with two rows held, only row 2 is in turn. Any
  // other number is marked in the log but still appended.
  if (row != static_cast<int>(rows_.size())) calls_.push_back("ReaderFound out of order");
  rows_.push_back({entry.SenderIpText, entry.IdText, entry.VersionText, entry.MacText});
  if (entry.SharedAddress) calls_.push_back("ReaderShared " + std::to_string(row));
}

void RecordingProgress::ReaderUpdated(int row, const DeviceEntry& entry, ReaderChange change) {
  std::lock_guard lock(mutex_);
  calls_.push_back("ReaderUpdated " + std::to_string(row));
  if (row < 0 || row >= static_cast<int>(rows_.size())) {
    calls_.push_back("ReaderUpdated unknown row");
    return;
  }
  auto& cells = rows_[static_cast<std::size_t>(row)];
  if (change == ReaderChange::ExtendedVersion) cells[2] = entry.ExtendedVersionText;
  if (change == ReaderChange::SharedAddress) {
    // A shared address goes back to the plain version text, even if the extended one was already
    // shown.
    cells[2] = entry.VersionText;
    calls_.push_back("ReaderShared " + std::to_string(row));
  }
}

std::vector<std::string> RecordingProgress::Activity() {
  std::lock_guard lock(mutex_);
  return {activity_.begin(), activity_.end()};
}

RecordingProgress::Rows RecordingProgress::ReaderRows() {
  std::lock_guard lock(mutex_);
  return rows_;
}

std::vector<std::string> RecordingProgress::Calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace qm::test
