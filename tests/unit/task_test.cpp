/*
 * Checks the life of a WorkerTask: InitTask gives it a name, a routine and a stop event, StartTask
 * runs the routine on a thread unless one is still running, RequestStop signals the event, and
 * JoinTask waits for the end. The last test goes through StartOperation to see what the front end
 * is told when no thread can be created.
 */
#include "engine/task.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "engine/engine.h"
#include "recording_front_end.h"
#include "engine/app_context.h"

namespace qm {
namespace {

std::uint32_t NothingRoutine(void*) { return 0; }

std::optional<std::vector<AdapterInfo>> NoAdapters() { return std::vector<AdapterInfo>{}; }

TEST(Task, ReInitUnderAnotherNameKeepsTheEventUnsignalled) {
  WorkerTask task;
  InitTask(task, "TaskTest-First", NothingRoutine, nullptr);
  std::shared_ptr<Event> event = task.StopEvent;
  ASSERT_TRUE(event);
  event->Signal();

  EXPECT_EQ(InitTask(task, "TaskTest-Second", NothingRoutine, nullptr), 0);
  EXPECT_EQ(task.Name, "TaskTest-Second");
  EXPECT_EQ(task.StopEvent, event);
  // The event keeps the name of the first initialisation.
  EXPECT_EQ(Event::Named("TaskTest-First-StopEvent"), event);
  // The event was signalled before the second initialisation, so a timeout here shows that
  // InitTask cleared it.
  EXPECT_EQ(event->Wait(0), WaitResult::Timeout);
  EXPECT_FALSE(task.Running);
  EXPECT_FALSE(task.StopRequested);
}

TEST(Task, StartWithoutRoutineDoesNothing) {
  WorkerTask task;
  EXPECT_FALSE(StartTask(task));
  EXPECT_FALSE(task.Thread.joinable());

  InitTask(task, "TaskTest-NoRoutine", nullptr, nullptr);
  EXPECT_FALSE(StartTask(task));
  EXPECT_FALSE(task.Thread.joinable());
}

// The first wait takes the signal away and the second times out, so a routine has to act on the
// one wait that reports the stop.
TEST(Task, AStopRequestIsSeenByOneZeroTimeWait) {
  WorkerTask task;
  InitTask(task, "TaskTest-Stop", NothingRoutine, nullptr);
  RequestStop(task);
  EXPECT_TRUE(task.StopRequested);
  EXPECT_EQ(task.StopEvent->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(task.StopEvent->Wait(0), WaitResult::Timeout);
}

// A routine that counts its runs and waits until the test lets it return.
struct Held {
  std::mutex mutex;
  std::condition_variable cv;
  int runs = 0;
  bool released = false;
};

std::uint32_t HeldRoutine(void* context) {
  auto& held = *static_cast<Held*>(context);
  std::unique_lock lock(held.mutex);
  ++held.runs;
  held.cv.notify_all();
  // released stays true after the first run, so the second run passes this wait at once.
  held.cv.wait(lock, [&] { return held.released; });
  return 0;
}

TEST(Task, OneThreadAtATime) {
  Held held;
  WorkerTask task;
  InitTask(task, "TaskTest-Held", HeldRoutine, &held);
  EXPECT_FALSE(task.ThreadRunning());  // never started

  ASSERT_TRUE(StartTask(task));
  {
    // Once runs is 1 the routine is known to be inside its wait, so the checks below meet a thread
    // that is certainly alive. The wait gives up the mutex, which the routine needs to count its
    // run.
    std::unique_lock lock(held.mutex);
    held.cv.wait(lock, [&] { return held.runs == 1; });
  }
  EXPECT_TRUE(task.ThreadRunning());
  const std::uint32_t firstId = task.ThreadId;
  EXPECT_FALSE(StartTask(task));  // the first thread still runs
  EXPECT_EQ(task.ThreadId, firstId);

  {
    std::lock_guard lock(held.mutex);
    held.released = true;
  }
  held.cv.notify_all();
  JoinTask(task);
  EXPECT_FALSE(task.ThreadRunning());
  EXPECT_FALSE(task.Thread.joinable());
  JoinTask(task);  // nothing left to join

  ASSERT_TRUE(StartTask(task));  // ended: a new start runs again
  JoinTask(task);
  std::lock_guard lock(held.mutex);
  EXPECT_EQ(held.runs, 2);
}

TEST(Task, FailedThreadCreationLeavesTheOperationControlsEnabled) {
  test::RecordingFrontEnd fe;
  Engine ctx(fe, NoAdapters);
  SetThreadCreationFailsForTesting(true);
  StartOperation(ctx, ctx.FindAdaptersTask);
  // The switch outlives this test's objects, so it is turned back at once for the tests that
  // follow.
  SetThreadCreationFailsForTesting(false);

  EXPECT_FALSE(ctx.FindAdaptersTask.Thread.joinable());
  EXPECT_FALSE(ctx.FindAdaptersTask.ThreadRunning());
  EXPECT_TRUE(fe.Snapshot().operationControlsEnabled);
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 0);
  // The controls are disabled before the thread is tried, so the failure has to enable them again,
  // in this order.
  EXPECT_EQ(fe.Calls(),
            (std::vector<std::string>{"OperationControlsDisabled", "OperationControlsEnabled"}));
}

}  // namespace
}  // namespace qm
