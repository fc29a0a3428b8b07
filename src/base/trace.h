// The user's activity list and the developer's trace output.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

#include "base/text.h"

namespace qm {

// An activity line as the list keeps it: formatted into a 1,024-byte buffer
// (at most 1,023 bytes kept, never a split UTF-8 sequence), ill-formed UTF-8
// replaced.
std::string FormatActivityLine(const char* format, va_list args);
std::string ActivityLineText(std::string_view text);

// One time-stamped trace line ("hh:mm:ss.mmm: " + message) to standard error.
// A closed, full or slow standard error loses lines; it never stops or ends
// the program.
void TraceDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While one lives, this thread's trace lines are gathered and written together
// when the last one ends (or every 32 KiB): the receive worker writes a burst
// of replies' lines with one write instead of one write per line. Nests.
class TraceBatch {
 public:
  TraceBatch();
  ~TraceBatch();
  TraceBatch(const TraceBatch&) = delete;
  TraceBatch& operator=(const TraceBatch&) = delete;
};

// Trace lines are the developer's: they go nowhere unless a sink is set (the
// window's logging category) or standard error is asked for (the command
// line's --trace). The sink gets the stamp and the message joined; an empty
// function removes it.
void SetTraceSink(std::function<void(std::string_view)> sink);
// The same, for tests and benchmarks.
void SetTraceSinkForTesting(std::function<void(std::string_view)> sink);

// On: lines without a sink go to standard error. Off by default.
void SetTraceToStandardError(bool on);

// Lines the activity list keeps; the oldest goes when one more arrives.
inline constexpr int kMaxActivityLines = 65535;

}  // namespace qm
