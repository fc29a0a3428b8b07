#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/adapter_search.h"
#include "engine/engine.h"
#include "recording_front_end.h"
#include "engine/app_context.h"

namespace qm {
namespace {

using test::RecordingFrontEnd;

// A one-way gate: threads wait until it is opened.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Records the order in which the threads of a test reach their steps.
class Journal {
 public:
  void Add(const std::string& step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(step);
  }
  std::vector<std::string> Steps() {
    std::lock_guard lock(mutex_);
    return steps_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> steps_;
};

// Waits until the journal has at least count steps; false if that has not
// happened after a generous while, so that a thread that never gets there
// fails the test instead of hanging it.
bool WaitForSteps(Journal& journal, std::size_t count) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (journal.Steps().size() < count) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void ExpectOperationControls(RecordingFrontEnd& fe, bool enabled) {
  EXPECT_EQ(fe.Snapshot().operationControlsEnabled, enabled);
}

TEST(Operation, FrameDisablesThenEnablesAndFocusesItsButton) {
  RecordingFrontEnd fe;
  Engine ctx(fe, [] { return std::optional<std::vector<AdapterInfo>>{}; });

  ASSERT_TRUE(BeginOperation(ctx, ctx.FindDevicesTask));
  ExpectOperationControls(fe, false);
  EXPECT_TRUE(ctx.FindDevicesTask.Running);
  EXPECT_TRUE(ctx.OperationInProgress);
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 1);

  FinishOperation(ctx, ctx.FindDevicesTask, Operation::FindDevices);
  ExpectOperationControls(fe, true);
  EXPECT_FALSE(ctx.FindDevicesTask.Running);
  EXPECT_FALSE(ctx.OperationInProgress);
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 0);
  EXPECT_EQ(fe.Snapshot().focus, Operation::FindDevices);
  EXPECT_EQ(fe.Snapshot().focusMode, FocusMode::DefaultButton);

  // A plain focus move leaves the default button alone.
  ASSERT_TRUE(BeginOperation(ctx, ctx.FindAdaptersTask));
  FinishOperation(ctx, ctx.FindAdaptersTask, Operation::FindAdapters, FocusMode::Plain);
  EXPECT_EQ(fe.Snapshot().focus, Operation::FindAdapters);
  EXPECT_EQ(fe.Snapshot().focusMode, FocusMode::Plain);
}

TEST(Operation, ControlsStayDisabledWhileTheThreadRuns) {
  RecordingFrontEnd fe;
  Gate entered;
  Gate release;
  Engine ctx(fe, [&] {
    entered.Open();
    release.Wait();
    return std::optional<std::vector<AdapterInfo>>{
        std::vector<AdapterInfo>{{"lo (loopback)", "127.0.0.1", false}}};
  });

  OnFindAdapters(ctx);
  entered.Wait();
  ExpectOperationControls(fe, false);
  EXPECT_TRUE(ctx.OperationInProgress);
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 1);

  release.Open();
  JoinTask(ctx.FindAdaptersTask);
  ExpectOperationControls(fe, true);
  EXPECT_FALSE(ctx.OperationInProgress);
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 0);
  EXPECT_EQ(fe.Snapshot().focus, Operation::FindAdapters);
}

TEST(Operation, ASecondClickWhileTheThreadRunsStartsNothing) {
  RecordingFrontEnd fe;
  Gate entered;
  Gate release;
  std::atomic<int> queries{0};
  Engine ctx(fe, [&] {
    ++queries;
    entered.Open();
    release.Wait();
    return std::optional<std::vector<AdapterInfo>>{
        std::vector<AdapterInfo>{{"lo (loopback)", "127.0.0.1", false}}};
  });

  OnFindAdapters(ctx);
  entered.Wait();
  ASSERT_TRUE(ctx.FindAdaptersTask.ThreadRunning());
  const std::vector<std::string> callsBefore = fe.Calls();

  // Controls left disabled stay so; controls the window enabled meanwhile stay enabled.
  StartOperation(ctx, ctx.FindAdaptersTask);
  ExpectOperationControls(fe, false);
  fe.EnableOperationControls(true);
  OnFindAdapters(ctx);
  ExpectOperationControls(fe, true);
  EXPECT_FALSE(StartTask(ctx.FindAdaptersTask));
  EXPECT_EQ(fe.Calls(), callsBefore);
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 1);

  release.Open();
  JoinTask(ctx.FindAdaptersTask);
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(fe.Activity(),
            (std::vector<std::string>{"Finding Network Adapters...",
                                      "Found lo (loopback) (127.0.0.1 )", "...Finished"}));
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 0);

  // Once the thread has ended, a click runs the operation again.
  OnFindAdapters(ctx);
  JoinTask(ctx.FindAdaptersTask);
  EXPECT_EQ(queries, 2);
}

struct SecondRun {
  AppContext* ctx;
  WorkerTask* task;
  Journal* journal;
};

std::uint32_t SecondRoutine(void* context) {
  auto* run = static_cast<SecondRun*>(context);
  run->journal->Add("second waits");
  if (!BeginOperation(*run->ctx, *run->task)) {
    run->journal->Add("second refused");
    return 0;
  }
  run->journal->Add("second begins");
  FinishOperation(*run->ctx, *run->task, Operation::SetConfiguration);
  return 0;
}

// The first operation (an adapter search) blocks in its query until released;
// a second one is started meanwhile.
class QueuedOperation : public ::testing::Test {
 protected:
  QueuedOperation()
      : ctx(fe, [this] {
          entered.Open();
          release.Wait();
          journal.Add("first ends");
          return std::optional<std::vector<AdapterInfo>>{std::vector<AdapterInfo>{}};
        }) {
    run = {&ctx, &second, &journal};
    InitTask(second, "OperationTest-Second", SecondRoutine, &run);
  }

  void StartBoth() {
    OnFindAdapters(ctx);
    entered.Wait();
    ASSERT_TRUE(StartTask(second));
    // Give the second thread the chance to run ahead; the order below holds
    // however long this takes.
    ASSERT_TRUE(WaitForSteps(journal, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  RecordingFrontEnd fe;
  Gate entered;
  Gate release;
  Journal journal;
  Engine ctx;
  SecondRun run{};
  WorkerTask second;  // declared last: its thread is joined before ctx goes
};

TEST_F(QueuedOperation, SecondOperationWaitsForTheFirst) {
  StartBoth();
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 1);
  release.Open();
  JoinTask(ctx.FindAdaptersTask);
  JoinTask(second);

  EXPECT_EQ(journal.Steps(),
            (std::vector<std::string>{"second waits", "first ends", "second begins"}));
  ExpectOperationControls(fe, true);
  EXPECT_FALSE(ctx.OperationInProgress);
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 0);
  EXPECT_EQ(fe.Snapshot().focus, Operation::SetConfiguration);
}

TEST_F(QueuedOperation, AClickOnAWaitingOperationStartsNothing) {
  StartBoth();
  ASSERT_TRUE(second.ThreadRunning());
  const std::vector<std::string> callsBefore = fe.Calls();
  StartOperation(ctx, second);
  EXPECT_EQ(fe.Calls(), callsBefore);
  ExpectOperationControls(fe, false);

  release.Open();
  JoinTask(ctx.FindAdaptersTask);
  JoinTask(second);
  EXPECT_EQ(journal.Steps(),
            (std::vector<std::string>{"second waits", "first ends", "second begins"}));
}

TEST_F(QueuedOperation, AWaitingOperationDoesNotBeginOnceTheWindowCloses) {
  StartBoth();
  ctx.Closing.Signal();
  release.Open();
  JoinTask(ctx.FindAdaptersTask);
  JoinTask(second);

  EXPECT_EQ(journal.Steps(),
            (std::vector<std::string>{"second waits", "first ends", "second refused"}));
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 0);
  EXPECT_FALSE(ctx.AcquireOperation());
}

TEST(Operation, ShutdownRefusesLaterOperationsAndCanRunTwice) {
  RecordingFrontEnd fe;
  Engine ctx(fe, [] { return std::optional<std::vector<AdapterInfo>>{}; });
  ctx.Shutdown();
  ctx.Shutdown();
  EXPECT_FALSE(ctx.AcquireOperation());
  EXPECT_FALSE(BeginOperation(ctx, ctx.FindAdaptersTask));
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 0);
}

// An adapter search that runs until the window closes (as an exchange's wait
// would), while a second operation waits for it on the reader task.
TEST(Operation, ShutdownEndsAWaitingOperationAndJoinsEachThreadOnce) {
  RecordingFrontEnd fe;
  Gate entered;
  Journal journal;
  AppContext* context = nullptr;
  Engine ctx(fe, [&] {
    entered.Open();
    // Bounded, so that a Shutdown that fails to cut it short fails the test
    // instead of hanging it: the journal then says the wait ran out.
    const bool cut = context->Closing.Wait(120000) == WaitResult::Signaled;
    journal.Add(cut ? "first ends" : "first ran out its wait");
    return std::optional<std::vector<AdapterInfo>>{std::vector<AdapterInfo>{}};
  });
  context = &ctx;
  SecondRun run{&ctx, &ctx.FindDevicesTask, &journal};
  InitTask(ctx.FindDevicesTask, "OperationTest-Waiting", SecondRoutine, &run);

  OnFindAdapters(ctx);
  entered.Wait();
  StartOperation(ctx, ctx.FindDevicesTask);
  ASSERT_TRUE(WaitForSteps(journal, 1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(ctx.FindAdaptersTask.ThreadRunning());
  ASSERT_TRUE(ctx.FindDevicesTask.ThreadRunning());

  // Returns once the running search has been cut short and both threads
  // are joined.
  ctx.Shutdown();

  // The close wakes both; which of them gets on first does not matter.
  std::vector<std::string> steps = journal.Steps();
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0], "second waits");
  std::sort(steps.begin() + 1, steps.end());
  EXPECT_EQ(steps[1], "first ends");
  EXPECT_EQ(steps[2], "second refused");
  for (WorkerTask* task :
       {&ctx.FindAdaptersTask, &ctx.FindDevicesTask, &ctx.SetConfigurationTask}) {
    EXPECT_FALSE(task->Thread.joinable()) << task->Name;
    EXPECT_FALSE(task->ThreadRunning()) << task->Name;
  }
  // A thread joined twice would throw; the second Shutdown joins nothing.
  EXPECT_NO_THROW(ctx.Shutdown());
  EXPECT_EQ(fe.Snapshot().waitCursorDepth, 0);
  ExpectOperationControls(fe, true);
}

}  // namespace
}  // namespace qm
