#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapters/adapter_search.h"
#include "platform/memory_port.h"
#include "shell/app_context.h"
#include "shell/resource_ids.h"

namespace qm {
namespace {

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

void ExpectOperationControls(MemoryPort& port, bool enabled) {
  for (int id : OperationControls) EXPECT_EQ(port.IsEnabled(id), enabled) << id;
}

TEST(Operation, FrameDisablesThenEnablesAndFocusesItsButton) {
  MemoryPort port;
  AppContext ctx(port, [] { return std::optional<std::vector<AdapterInfo>>{}; });

  ASSERT_TRUE(BeginOperation(ctx, ctx.FindDevicesTask));
  ExpectOperationControls(port, false);
  EXPECT_TRUE(ctx.FindDevicesTask.Running);
  EXPECT_TRUE(ctx.OperationInProgress);
  EXPECT_EQ(port.WaitCursorDepth(), 1);

  FinishOperation(ctx, ctx.FindDevicesTask, IDC_FIND_DEVICES);
  ExpectOperationControls(port, true);
  EXPECT_FALSE(ctx.FindDevicesTask.Running);
  EXPECT_FALSE(ctx.OperationInProgress);
  EXPECT_EQ(port.WaitCursorDepth(), 0);
  EXPECT_EQ(port.Focus(), IDC_FIND_DEVICES);
  EXPECT_EQ(port.DefaultButton(), IDC_FIND_DEVICES);

  // A plain focus move leaves the default button alone.
  ASSERT_TRUE(BeginOperation(ctx, ctx.FindAdaptersTask));
  FinishOperation(ctx, ctx.FindAdaptersTask, IDC_FIND_ADAPTERS, /*plainFocus=*/true);
  EXPECT_EQ(port.Focus(), IDC_FIND_ADAPTERS);
  EXPECT_EQ(port.DefaultButton(), IDC_FIND_DEVICES);
}

TEST(Operation, ControlsStayDisabledWhileTheThreadRuns) {
  MemoryPort port;
  Gate entered;
  Gate release;
  AppContext ctx(port, [&] {
    entered.Open();
    release.Wait();
    return std::optional<std::vector<AdapterInfo>>{std::vector<AdapterInfo>{}};
  });

  OnFindAdapters(ctx);
  entered.Wait();
  ExpectOperationControls(port, false);
  EXPECT_TRUE(ctx.OperationInProgress);
  EXPECT_EQ(port.WaitCursorDepth(), 1);

  release.Open();
  JoinTask(ctx.FindAdaptersTask);
  ExpectOperationControls(port, true);
  EXPECT_FALSE(ctx.OperationInProgress);
  EXPECT_EQ(port.WaitCursorDepth(), 0);
  EXPECT_EQ(port.Focus(), IDC_FIND_ADAPTERS);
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
  FinishOperation(*run->ctx, *run->task, IDC_SET_CONFIG);
  return 0;
}

// The first operation (an adapter search) blocks in its query until released;
// a second one is started meanwhile.
class QueuedOperation : public ::testing::Test {
 protected:
  QueuedOperation()
      : ctx(port, [this] {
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
    while (journal.Steps().size() < 1) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  MemoryPort port;
  Gate entered;
  Gate release;
  Journal journal;
  AppContext ctx;
  SecondRun run{};
  WorkerTask second;  // declared last: its thread is joined before ctx goes
};

TEST_F(QueuedOperation, SecondOperationWaitsForTheFirst) {
  StartBoth();
  EXPECT_EQ(port.WaitCursorDepth(), 1);
  release.Open();
  JoinTask(ctx.FindAdaptersTask);
  JoinTask(second);

  EXPECT_EQ(journal.Steps(),
            (std::vector<std::string>{"second waits", "first ends", "second begins"}));
  ExpectOperationControls(port, true);
  EXPECT_FALSE(ctx.OperationInProgress);
  EXPECT_EQ(port.WaitCursorDepth(), 0);
  EXPECT_EQ(port.Focus(), IDC_SET_CONFIG);
}

TEST_F(QueuedOperation, AWaitingOperationDoesNotBeginOnceTheWindowCloses) {
  StartBoth();
  ctx.Closing.Signal();
  release.Open();
  JoinTask(ctx.FindAdaptersTask);
  JoinTask(second);

  EXPECT_EQ(journal.Steps(),
            (std::vector<std::string>{"second waits", "first ends", "second refused"}));
  EXPECT_EQ(port.WaitCursorDepth(), 0);
  EXPECT_FALSE(ctx.AcquireOperation());
}

TEST(Operation, ShutdownRefusesLaterOperationsAndCanRunTwice) {
  MemoryPort port;
  AppContext ctx(port, [] { return std::optional<std::vector<AdapterInfo>>{}; });
  ctx.Shutdown();
  ctx.Shutdown();
  EXPECT_FALSE(ctx.AcquireOperation());
  EXPECT_FALSE(BeginOperation(ctx, ctx.FindAdaptersTask));
  EXPECT_EQ(port.WaitCursorDepth(), 0);
}

}  // namespace
}  // namespace qm
