// What a running operation tells its front end, and the activity-line
// helpers that post through it.
#pragma once

#include <string>
#include <string_view>

#include "protocol/device_table.h"

namespace qm {

// What a reader's later reply changed in its record.
enum class ReaderChange { ExtendedVersion, Configuration, SharedAddress, SharedMac };

// What a running call tells its front end. Calls come from the service's
// threads (the caller's and the receive worker's) and must return at once: a
// front end queues what happened and shows it in its own time, in the order
// of the calls. Nothing here waits for an answer.
class Progress {
 public:
  virtual ~Progress() = default;
  // One line for the activity list: already formatted and cut, valid UTF-8.
  virtual void ActivityLine(std::string line) = 0;
  // A discovery starts: the reader list begins empty.
  virtual void ReadersCleared() = 0;
  // A reader answered for the first time: it becomes row `row`, always the
  // row after the last one found since the clear.
  virtual void ReaderFound(int row, const DeviceEntry& entry) = 0;
  // The reader of row `row` sent its extended version or its configuration,
  // or (SharedAddress) another reader answers from its address: it is
  // marked, and what replies had put in its record is gone; or (SharedMac)
  // its MAC address is also reported from another address: it is marked.
  // entry is its whole record now.
  virtual void ReaderUpdated(int row, const DeviceEntry& entry, ReaderChange change) = 0;
};

// Formats one activity line (a 1,024-byte buffer: at most 1,023 bytes kept,
// never a split UTF-8 sequence, ill-formed UTF-8 replaced) and posts it.
void PostActivity(Progress& progress, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same for an already formatted line.
void PostActivityText(Progress& progress, std::string_view text);

}  // namespace qm
