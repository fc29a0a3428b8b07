// The user's activity list and the developer's trace output.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qm {

class AppContext;

// Formats into a 1,024-byte buffer (at most 1,023 bytes kept, never a split
// UTF-8 sequence) and appends one line to the activity list: drops the oldest
// line at 65,535, scrolls the newest into view and widens the horizontal
// extent. Runs its list steps as one unit on the window's thread.
void PostActivity(AppContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same for an already formatted line.
void PostActivityText(AppContext& ctx, std::string_view text);

// Empties the activity list and starts the widest-line count from 0; the
// horizontal extent is kept.
void ClearActivity(AppContext& ctx);

// One time-stamped trace line ("hh:mm:ss.mmm: " + message) to standard error.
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

// Replaces where trace lines go (tests, benchmarks); an empty function
// restores standard error. The sink gets the stamp and the message joined.
void SetTraceSinkForTesting(std::function<void(std::string_view)> sink);

// Cuts text to at most maxBytes bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

inline constexpr int kMaxActivityLines = 65535;

}  // namespace qm
