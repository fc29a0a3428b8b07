/*
 * Drives the adapter search with a canned query answer and a front end that records what it is
 * told. Run calls the search routine on the test's own thread; the tests then read rows, activity
 * lines, boxes and focus from fe, and the address list and selection from ctx. Later tests click
 * rows, check how the selected index becomes an address, and start the search through its button,
 * where the task must be joined before results are read.
 */
#include "engine/adapter_search.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "base/trace.h"
#include "recording_front_end.h"
#include "engine/app_context.h"

namespace qm {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

class AdapterSearch : public ::testing::Test {
 protected:
  // The lambda reads answer when it is called, not when the engine is built, so a test can change
  // answer between two runs on one engine.
  AdapterSearch() : ctx(fe, [this] { return answer; }) {}
  void SetUp() override {
    SetTraceSinkForTesting([this](std::string_view line) {
      // The button test runs the search on another thread, so the list of traces is guarded.
      std::lock_guard lock(traceMutex);
      // Drops the text up to and including the first colon and space, so tests compare the message
      // without its prefix.
      traces.emplace_back(line.substr(line.find(": ") + 2));
    });
  }
  // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { SetTraceSinkForTesting({}); }

  void Run() { FindNetworkAdaptersRoutine(&ctx); }
  std::vector<std::string> Adapters() {
    std::lock_guard lock(ctx.AdapterMutex);
    return ctx.AdapterList;
  }
  // Holds after a successful search and after a failed one: the controls are back, the task has
  // ended and the wait cursor's depth has returned to 0.
  void ExpectIdle() {
    const auto state = fe.Snapshot();
    EXPECT_TRUE(state.operationControlsEnabled);
    EXPECT_FALSE(ctx.OperationInProgress);
    EXPECT_FALSE(ctx.FindAdaptersTask.Running);
    EXPECT_EQ(state.waitCursorDepth, 0);
    EXPECT_EQ(state.focus, Operation::FindAdapters);
  }

  std::optional<std::vector<AdapterInfo>> answer = std::vector<AdapterInfo>{
      {"eth0", "10.0.0.5", true},
      {"lo", "127.0.0.1", false},
  };
  test::RecordingFrontEnd fe;
  // Built from fe and a lambda that reads answer, so it is declared after both: members are
  // constructed in declaration order and destroyed in reverse.
  Engine ctx;
  std::mutex traceMutex;
  std::vector<std::string> traces;
};

TEST_F(AdapterSearch, ListsEveryAdapterInOrder) {
  Run();
  EXPECT_EQ(fe.Snapshot().adapterRows, (Rows{{"eth0", "10.0.0.5"}, {"lo", "127.0.0.1"}}));
  EXPECT_EQ(Adapters(), (std::vector<std::string>{"10.0.0.5", "127.0.0.1"}));
  EXPECT_EQ(fe.Activity(), (Lines{"Finding Network Adapters...", "Found eth0 (10.0.0.5 DHCP)",
                                  "Found lo (127.0.0.1 )", "...Finished"}));
  EXPECT_TRUE(fe.Boxes().empty());
  ExpectIdle();
  EXPECT_EQ(fe.Snapshot().focusMode, FocusMode::DefaultButton);
  // The list is emptied before the first row, and each row comes before its line.
  EXPECT_EQ(fe.Calls(),
            (Lines{"Busy", "AdaptersCleared", "ActivityLine Finding Network Adapters...",
                   "AdapterListed", "ActivityLine Found eth0 (10.0.0.5 DHCP)", "AdapterListed",
                   "ActivityLine Found lo (127.0.0.1 )", "ActivityLine ...Finished", "Idle"}));
}

TEST_F(AdapterSearch, NoAdaptersShowsTheFailureBox) {
  answer = std::vector<AdapterInfo>{};
  Run();
  EXPECT_TRUE(fe.Snapshot().adapterRows.empty());
  // Even the opening "Finding" line is absent, so an empty result counts as a failure before
  // anything is posted.
  EXPECT_TRUE(fe.Activity().empty());
  ASSERT_EQ(fe.Boxes().size(), 1u);
  EXPECT_EQ(fe.Boxes()[0].text, "Could not get adapters information");
}

TEST_F(AdapterSearch, QueryFailureShowsOneBoxAndEmptiesTheList) {
  // A successful search first, so that the failing one has rows, addresses and a selection to
  // clear.
  Run();
  ctx.SelectedAdapterIndex = 1;
  fe.ClearBoxes();
  const Lines earlier = fe.Activity();

  answer = std::nullopt;
  Run();
  const auto boxes = fe.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Could not get adapters information");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
  EXPECT_TRUE(fe.Snapshot().adapterRows.empty());
  EXPECT_TRUE(Adapters().empty());
  EXPECT_EQ(ctx.SelectedAdapterIndex, -1);
  EXPECT_EQ(fe.Activity(), earlier);  // the failed search posts no line
  ExpectIdle();
}

TEST_F(AdapterSearch, ControlsAreStillDisabledWhileTheBoxIsOpen) {
  answer = std::nullopt;
  // A count of 0 would also result if no box opened, so the number of boxes is checked beside it.
  int enabledDuringBox = 0;
  int boxes = 0;
  fe.OnMessageBox([&](const test::RecordingFrontEnd::Box&) {
    ++boxes;
    enabledDuringBox += fe.Snapshot().operationControlsEnabled ? 1 : 0;
  });
  Run();
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(enabledDuringBox, 0);
  // The failure path moves the focus without making a default button.
  EXPECT_EQ(fe.Snapshot().focus, Operation::FindAdapters);
  EXPECT_EQ(fe.Snapshot().focusMode, FocusMode::Plain);
}

TEST_F(AdapterSearch, ClicksChooseTheFirstSelectedRow) {
  answer->push_back({"wlan0", "192.168.1.20", true});
  Run();
  OnClickAdapterList(ctx, 0);  // rows 2 and 0 selected: the first is 0
  EXPECT_EQ(ctx.SelectedAdapterIndex, 0);

  OnClickAdapterList(ctx, 2);
  EXPECT_EQ(ctx.SelectedAdapterIndex, 2);
  EXPECT_EQ(SelectedAdapterAddress(ctx), "192.168.1.20");

  OnClickAdapterList(ctx, -1);  // a click beside the rows changes nothing
  EXPECT_EQ(ctx.SelectedAdapterIndex, 2);

  EXPECT_EQ(traces, (std::vector<std::string>{"Row Selected in Network Adapter List: 0\n",
                                              "Row Selected in Network Adapter List: 2\n",
                                              "Nothing Selected in List\n"}));

  // Index 2 would still be valid in the new three-row list, so the empty address below comes from
  // the reset selection.
  Run();  // a new search forgets the choice
  EXPECT_EQ(ctx.SelectedAdapterIndex, -1);
  EXPECT_EQ(SelectedAdapterAddress(ctx), std::nullopt);
}

TEST_F(AdapterSearch, SelectedAddressNeedsAnEntryAtTheIndex) {
  EXPECT_EQ(SelectedAdapterAddress(ctx), std::nullopt);  // empty list, index -1
  ctx.SelectedAdapterIndex = 0;
  EXPECT_EQ(SelectedAdapterAddress(ctx), std::nullopt);  // empty list

  Run();
  struct Case {
    int index;
    std::optional<std::string> address;
  };
  // The list has two entries, so 0 and 1 give an address, and -1, 2 and 1000 fall outside it.
  for (const Case& c : {Case{-1, std::nullopt}, Case{0, "10.0.0.5"}, Case{1, "127.0.0.1"},
                        Case{2, std::nullopt}, Case{1000, std::nullopt}}) {
    ctx.SelectedAdapterIndex = c.index;
    EXPECT_EQ(SelectedAdapterAddress(ctx), c.address) << c.index;
  }

  {
    std::lock_guard lock(ctx.AdapterMutex);
    ctx.AdapterList[0] = "1234567890123456789012345";
  }
  ctx.SelectedAdapterIndex = 0;
  // The 25 characters stored above come back cut to the first 19.
  EXPECT_EQ(SelectedAdapterAddress(ctx), "1234567890123456789");
}

TEST_F(AdapterSearch, ButtonRunsTheSearchOnItsOwnThread) {
  OnFindAdapters(ctx);
  // The search fills the list on its own thread, so reading it before the join would be a race.
  JoinTask(ctx.FindAdaptersTask);
  EXPECT_EQ(Adapters(), (std::vector<std::string>{"10.0.0.5", "127.0.0.1"}));
  ExpectIdle();
}

}  // namespace
}  // namespace qm
