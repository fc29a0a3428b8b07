/*
 * Covers the event's two reset modes, a wake-up from another thread and a wait on two events. A
 * default Event lets one wait through and is then clear again, while Event(true) stays signalled
 * until Reset. A timeout of 0 only polls the state, so most checks do not depend on timing.
 */
#include "base/event.h"

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

TEST(Event, AutoResetSignalIsConsumedByTheFirstZeroTimeWait) {
  Event e;
  e.Signal();
  EXPECT_EQ(e.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(e.Wait(0), WaitResult::Timeout);
}

TEST(Event, ResetDrainsAPendingSignal) {
  Event e;
  e.Signal();
  e.Signal();
  e.Reset();
  EXPECT_EQ(e.Wait(0), WaitResult::Timeout);
}

TEST(Event, ManualResetStaysSignalled) {
  Event e(true);
  e.Signal();
  EXPECT_EQ(e.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(e.Wait(0), WaitResult::Signaled);
  e.Reset();
  EXPECT_EQ(e.Wait(0), WaitResult::Timeout);
}

TEST(Event, WaitEndsWhenAnotherThreadSignals) {
  Event e;
  std::thread t([&] { e.Signal(); });
  EXPECT_EQ(e.Wait(60000), WaitResult::Signaled);  // a bound on a hang, not a speed
  t.join();
}

TEST(Event, WaitFirstTellsWhichEventFired) {
  Event reply, cancel(true);
  EXPECT_EQ(WaitFirst(reply, &cancel, 0), -1);
  reply.Signal();
  EXPECT_EQ(WaitFirst(reply, &cancel, 0), 0);
  EXPECT_EQ(WaitFirst(reply, &cancel, 0), -1);  // consumed
  cancel.Signal();
  reply.Signal();
  // With both events set, cancel wins and reply is not consumed, which is why the next call still
  // returns 0.
  EXPECT_EQ(WaitFirst(reply, &cancel, 100), 1);
  EXPECT_EQ(WaitFirst(reply, nullptr, 0), 0);
}

}  // namespace
}  // namespace qm
