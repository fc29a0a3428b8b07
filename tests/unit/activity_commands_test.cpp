/*
 * Checks the commands on the activity list and the naming of log files. The list tests run the
 * real commands through an AppContext over an in-memory port, so no window is needed: lines are
 * added to the port, a command runs, and the port's selection or the returned text is compared.
 */
#include "logging/activity_commands.h"

#include <gtest/gtest.h>

#include <set>

#include "logging/log_path.h"
#include "platform/memory_port.h"
#include "shell/app_context.h"
#include "shell/resource_ids.h"

namespace qm {
namespace {

class ActivityCommands : public testing::Test {
 protected:
  void AddLines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) port_.AddLine(IDC_ACTIVITY_LIST, line);
  }
  // Declared before ctx_, which is built from it; members are constructed in this order.
  MemoryPort port_;
  AppContext ctx_{port_};
};

TEST_F(ActivityCommands, CopyTextIsTheSelectedLinesEachWithCrLf) {
  AddLines({"A", "not me", "B"});
  // Selected bottom first on purpose: the copied text must follow list order, not the order of
  // selection.
  port_.SetLineSelected(IDC_ACTIVITY_LIST, 2, true);
  port_.SetLineSelected(IDC_ACTIVITY_LIST, 0, true);
  EXPECT_EQ(SelectedResponsesText(ctx_), "A\r\nB\r\n");
}

TEST_F(ActivityCommands, CopyTextOfNoSelectionIsEmpty) {
  EXPECT_EQ(SelectedResponsesText(ctx_), "");
  AddLines({"A"});
  EXPECT_EQ(SelectedResponsesText(ctx_), "");
}

TEST_F(ActivityCommands, SelectAllSelectsEveryLineAndNothingOnAnEmptyList) {
  SelectAllResponses(ctx_);
  EXPECT_TRUE(port_.SelectedLines(IDC_ACTIVITY_LIST).empty());
  AddLines({"one", "two", "three"});
  SelectAllResponses(ctx_);
  EXPECT_EQ(port_.SelectedLines(IDC_ACTIVITY_LIST), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(port_.Snapshot(IDC_ACTIVITY_LIST).lines.size(), 3u);
  EXPECT_EQ(SelectedResponsesText(ctx_), "one\r\ntwo\r\nthree\r\n");
}

// A trailing dot counts as no extension and is absorbed, giving "report.log" rather than
// "report..log". A leading dot does not start an extension either, while an empty path or one
// ending in a slash has no name to extend and stays unchanged.
TEST(LogPath, AppendsLogOnlyToANameWithoutExtension) {
  const struct {
    const char* path;
    const char* want;
  } cases[] = {
      {"report", "report.log"},
      {"/home/u/report", "/home/u/report.log"},
      {"/home/u/report.txt", "/home/u/report.txt"},
      {"/home/u/my.trace", "/home/u/my.trace"},
      {"/home/u/run.log", "/home/u/run.log"},
      {"/home/u.name/report", "/home/u.name/report.log"},  // a dotted folder does not count
      {"/home/u/.hidden", "/home/u/.hidden.log"},
      {"/home/u/report.", "/home/u/report.log"},
      {"/home/u/archive.tar.gz", "/home/u/archive.tar.gz"},
      {"", ""},
      {"/home/u/", "/home/u/"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithLogExtension(c.path), c.want) << c.path;
}

}  // namespace
}  // namespace qm
