/*
 * Reads local wall-clock time from a replacement function when one is set, otherwise from the
 * system's real-time clock.
 */
#include "base/clock.h"

#include <time.h>

#include <mutex>

namespace qm {

namespace {

std::mutex g_clockMutex;
std::function<LocalTime()> g_clock;

LocalTime SystemLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  // A failed conversion gives the defaults, 1 January 00:00:00.000.
  if (localtime_r(&now.tv_sec, &local) == nullptr) return {};
  LocalTime t;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  // Truncates, so 999,999,999 ns gives 999, never 1000.
  t.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  return t;
}

}  // namespace

LocalTime LocalTimeNow() {
  // Copied under the lock but called after its release, so a replacement may itself call
  // SetClockForTesting without deadlocking.
  std::function<LocalTime()> clock;
  {
    std::lock_guard lock(g_clockMutex);
    clock = g_clock;
  }
  return clock ? clock() : SystemLocalTime();
}

void SetClockForTesting(std::function<LocalTime()> clock) {
  std::lock_guard lock(g_clockMutex);
  g_clock = std::move(clock);
}

}  // namespace qm
