// Local wall-clock time with milliseconds, replaceable in tests.
#pragma once

#include <functional>

namespace qm {

struct LocalTime {
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

LocalTime LocalTimeNow();
// Replaces the clock (tests); an empty function restores the system clock.
void SetClockForTesting(std::function<LocalTime()> clock);

}  // namespace qm
