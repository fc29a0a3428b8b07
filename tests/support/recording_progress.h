// The service's progress for headless tests: records every call, and keeps
// the reader rows and activity lines a window would show.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/progress.h"

namespace qm::test {

class RecordingProgress final : public Progress {
 public:
  using Rows = std::vector<std::vector<std::string>>;

  void ActivityLine(std::string line) override;
  void ReadersCleared() override;
  void ReaderFound(int row, const DeviceEntry& entry) override;
  void ReaderUpdated(int row, const DeviceEntry& entry, ReaderChange change) override;

  // Thread-safe reads.
  std::vector<std::string> Activity();
  // Address, ID, version (the extended one once known), MAC.
  Rows ReaderRows();
  // Every call so far ("ReaderFound 0", "ActivityLine <text>", ...); a row
  // out of turn or unknown is recorded as such.
  std::vector<std::string> Calls();

 private:
  std::mutex mutex_;
  std::deque<std::string> activity_;
  Rows rows_;
  std::vector<std::string> calls_;
};

}  // namespace qm::test
