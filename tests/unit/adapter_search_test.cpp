#include "adapters/adapter_search.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "logging/activity.h"
#include "platform/memory_port.h"
#include "shell/app_context.h"
#include "shell/resource_ids.h"

namespace qm {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

class AdapterSearch : public ::testing::Test {
 protected:
  AdapterSearch() : ctx(port, [this] { return answer; }) {}
  void SetUp() override {
    SetTraceSinkForTesting([this](std::string_view line) {
      std::lock_guard lock(traceMutex);
      traces.emplace_back(line.substr(line.find(": ") + 2));
    });
  }
  void TearDown() override { SetTraceSinkForTesting({}); }

  void Run() { FindNetworkAdaptersRoutine(&ctx); }
  std::vector<std::string> Adapters() {
    std::lock_guard lock(ctx.AdapterMutex);
    return ctx.AdapterList;
  }
  void ExpectIdle() {
    for (int id : OperationControls) EXPECT_TRUE(port.IsEnabled(id)) << id;
    EXPECT_FALSE(ctx.OperationInProgress);
    EXPECT_FALSE(ctx.FindAdaptersTask.Running);
    EXPECT_EQ(port.WaitCursorDepth(), 0);
    EXPECT_EQ(port.Focus(), IDC_FIND_ADAPTERS);
  }

  std::optional<std::vector<AdapterInfo>> answer = std::vector<AdapterInfo>{
      {"eth0", "10.0.0.5", true},
      {"lo", "127.0.0.1", false},
  };
  MemoryPort port;
  AppContext ctx;
  std::mutex traceMutex;
  std::vector<std::string> traces;
};

TEST_F(AdapterSearch, ListsEveryAdapterInOrder) {
  Run();
  EXPECT_EQ(port.Snapshot(IDC_ADAPTER_LIST).rows,
            (Rows{{"eth0", "10.0.0.5"}, {"lo", "127.0.0.1"}}));
  EXPECT_EQ(Adapters(), (std::vector<std::string>{"10.0.0.5", "127.0.0.1"}));
  EXPECT_EQ(port.Snapshot(IDC_ACTIVITY_LIST).lines,
            (Lines{"Finding Network Adapters...", "Found eth0 (10.0.0.5 DHCP)",
                   "Found lo (127.0.0.1 )", "...Finished"}));
  EXPECT_TRUE(port.Boxes().empty());
  ExpectIdle();
  EXPECT_EQ(port.DefaultButton(), IDC_FIND_ADAPTERS);
}

TEST_F(AdapterSearch, NoAdaptersIsNoFailure) {
  answer = std::vector<AdapterInfo>{};
  Run();
  EXPECT_TRUE(port.Snapshot(IDC_ADAPTER_LIST).rows.empty());
  EXPECT_EQ(port.Snapshot(IDC_ACTIVITY_LIST).lines,
            (Lines{"Finding Network Adapters...", "...Finished"}));
  EXPECT_TRUE(port.Boxes().empty());
  ExpectIdle();
}

TEST_F(AdapterSearch, QueryFailureShowsOneBoxAndEmptiesTheList) {
  Run();
  ctx.SelectedAdapterIndex = 1;
  port.ClearBoxes();
  port.ResetContent(IDC_ACTIVITY_LIST);

  answer = std::nullopt;
  Run();
  const auto boxes = port.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Could not get adapters information");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
  EXPECT_TRUE(port.Snapshot(IDC_ADAPTER_LIST).rows.empty());
  EXPECT_TRUE(Adapters().empty());
  EXPECT_EQ(ctx.SelectedAdapterIndex, -1);
  EXPECT_TRUE(port.Snapshot(IDC_ACTIVITY_LIST).lines.empty());
  ExpectIdle();
}

TEST_F(AdapterSearch, ControlsAreStillDisabledWhileTheBoxIsOpen) {
  answer = std::nullopt;
  int enabledDuringBox = 0;
  port.OnMessageBox([&](const MemoryPort::Box&) {
    for (int id : OperationControls) enabledDuringBox += port.IsEnabled(id) ? 1 : 0;
  });
  Run();
  EXPECT_EQ(enabledDuringBox, 0);
  // The failure path moves the focus without making a default button.
  EXPECT_EQ(port.DefaultButton(), 0);
}

TEST_F(AdapterSearch, ClicksChooseTheFirstSelectedRow) {
  answer->push_back({"wlan0", "192.168.1.20", true});
  Run();
  port.SelectRows(IDC_ADAPTER_LIST, {2, 0});
  OnClickAdapterList(ctx);
  EXPECT_EQ(ctx.SelectedAdapterIndex, 0);

  port.SelectRows(IDC_ADAPTER_LIST, {2});
  OnClickAdapterList(ctx);
  EXPECT_EQ(ctx.SelectedAdapterIndex, 2);
  EXPECT_EQ(SelectedAdapterAddress(ctx), "192.168.1.20");

  port.SelectRows(IDC_ADAPTER_LIST, {});
  OnClickAdapterList(ctx);  // a click beside the rows changes nothing
  EXPECT_EQ(ctx.SelectedAdapterIndex, 2);

  EXPECT_EQ(traces, (std::vector<std::string>{"Row Selected in Network Adapter List: 0\n",
                                              "Row Selected in Network Adapter List: 2\n",
                                              "Nothing Selected in List\n"}));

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
  EXPECT_EQ(SelectedAdapterAddress(ctx), "1234567890123456789");
}

TEST_F(AdapterSearch, ButtonRunsTheSearchOnItsOwnThread) {
  OnFindAdapters(ctx);
  JoinTask(ctx.FindAdaptersTask);
  EXPECT_EQ(Adapters(), (std::vector<std::string>{"10.0.0.5", "127.0.0.1"}));
  ExpectIdle();
}

}  // namespace
}  // namespace qm
