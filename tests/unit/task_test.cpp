#include "shell/task.h"

#include <gtest/gtest.h>

#include "platform/memory_port.h"
#include "shell/app_context.h"
#include "shell/resource_ids.h"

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
  EXPECT_EQ(event->Wait(0), WaitResult::Timeout);
  EXPECT_FALSE(task.Running);
  EXPECT_FALSE(task.StopRequested);
}

TEST(Task, StartWithoutRoutineDoesNothing) {
  WorkerTask task;
  EXPECT_FALSE(StartTask(task));
  EXPECT_FALSE(task.ThreadHandle.joinable());

  InitTask(task, "TaskTest-NoRoutine", nullptr, nullptr);
  EXPECT_FALSE(StartTask(task));
  EXPECT_FALSE(task.ThreadHandle.joinable());
}

TEST(Task, AStopRequestIsSeenByOneZeroTimeWait) {
  WorkerTask task;
  InitTask(task, "TaskTest-Stop", NothingRoutine, nullptr);
  RequestStop(task);
  EXPECT_TRUE(task.StopRequested);
  EXPECT_EQ(task.StopEvent->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(task.StopEvent->Wait(0), WaitResult::Timeout);
}

TEST(Task, FailedThreadCreationLeavesTheOperationControlsEnabled) {
  MemoryPort port;
  AppContext ctx(port, NoAdapters);
  SetThreadCreationFailsForTesting(true);
  StartOperation(ctx, ctx.FindAdaptersTask);
  SetThreadCreationFailsForTesting(false);

  EXPECT_FALSE(ctx.FindAdaptersTask.ThreadHandle.joinable());
  for (int id : OperationControls) EXPECT_TRUE(port.IsEnabled(id)) << id;
  EXPECT_EQ(port.WaitCursorDepth(), 0);
}

}  // namespace
}  // namespace qm
