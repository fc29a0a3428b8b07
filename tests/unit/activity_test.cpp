/*
 * Checks how activity lines and trace lines are formed: the length limit, UTF-8 handling, order
 * across threads, time stamps and batching. Activity text is posted to a recording progress object
 * and read back from it. Trace text goes to a test sink or to a pipe in place of standard error,
 * with a fixed clock to make the stamps predictable. Clock, sink and output switch are shared by
 * the whole process, so each test that sets them puts them back.
 */
#include "base/trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "recording_progress.h"

namespace qm {
namespace {

class Activity : public ::testing::Test {
 protected:
  std::vector<std::string> Lines() { return progress.Activity(); }

  test::RecordingProgress progress;
};

TEST_F(Activity, LongTextKeepsItsFirst1023Bytes) {
  const std::string text(2000, 'x');
  // Both ways in, formatted and plain, must apply the same limit.
  PostActivity(progress, "%s", text.c_str());
  PostActivityText(progress, text);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], text.substr(0, 1023));
  EXPECT_EQ(lines[1], text.substr(0, 1023));
}

TEST_F(Activity, CutAtTheBufferEndNeverSplitsACharacter) {
  // 1,022 bytes, then a character of 2, 3 or 4 bytes that does not fit whole.
  for (const std::string ch : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    // 1,022 bytes plus even the shortest of these characters makes 1,024, one over the limit, so
    // the whole character has to go.
    const std::string text = std::string(1022, 'a') + ch + "tail";
    PostActivity(progress, "%s", text.c_str());
    EXPECT_EQ(Lines().back(), std::string(1022, 'a')) << ch.size();
  }
  // A character that ends exactly at byte 1,023 stays.
  const std::string fits = std::string(1021, 'a') + "\xC3\xA9" + "tail";
  // Here 1,021 + 2 = 1,023, exactly the limit.
  PostActivity(progress, "%s", fits.c_str());
  EXPECT_EQ(Lines().back(), std::string(1021, 'a') + "\xC3\xA9");
}

// The limit is in bytes, and the cut moves back to the start of a character it would split. For
// the 2-, 3- and 4-byte characters in a row, a limit of 4 keeps only the first 2 bytes, while 5
// keeps the first two characters.
TEST(CutUtf8, NeverSplitsASequence) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string kept;
  };
  const std::string e2 = "\xC3\xA9";          // é
  const std::string e3 = "\xE2\x82\xAC";      // €
  const std::string e4 = "\xF0\x9F\x98\x80";  // emoji
  const std::vector<Case> cases = {
      {"abc", 5, "abc"},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc"},
      {"abc", 0, ""},
      {"a" + e2, 2, "a"},
      {"a" + e2, 3, "a" + e2},
      {e3 + "x", 1, ""},
      {e3 + "x", 2, ""},
      {e3 + "x", 3, e3},
      {"ab" + e4, 3, "ab"},
      {"ab" + e4, 5, "ab"},
      {"ab" + e4, 6, "ab" + e4},
      {e2 + e3 + e4, 4, e2},
      {e2 + e3 + e4, 5, e2 + e3},
      // Stray continuation bytes are no sequence: cut where asked.
      {"a\x80\x80\x80\x80\x80", 4, "a\x80\x80\x80"},
      // A lone lead byte with no continuation goes.
      {std::string("ab\xE2") + "c", 3, "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(CutUtf8(c.text, c.max)), c.kept) << c.text << " / " << c.max;
  }
}

// The number of marks matters: a sequence that began validly and broke off gives one mark in all,
// whereas bytes that can never form a character, such as an overlong form or a surrogate, give one
// mark each.
TEST_F(Activity, InvalidUtf8BecomesReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain \xC3\xA9 text", "plain \xC3\xA9 text"},
      {std::string("a\xFF") + "b", "a" + r + "b"},
      {std::string("a\x80") + "b", "a" + r + "b"},
      {std::string("a\xC3") + "b", "a" + r + "b"},      // lead without its continuation
      {std::string("a\xE2\x82") + "b", "a" + r + "b"},  // truncated 3-byte sequence: one mark
      {"\xC0\xAF", r + r},                              // overlong
      {"\xED\xA0\x80", r + r + r},                      // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},              // above U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& [in, out] : cases) {
    PostActivityText(progress, in);
    // The recorder keeps lines from earlier cases, so the last one belongs to this case.
    EXPECT_EQ(Lines().back(), out) << in;
  }
}

TEST_F(Activity, LineFeedStaysInTheOneLine) {
  PostActivity(progress, "Found %s\n", "eth0");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Found eth0\n");
}

TEST_F(Activity, TwoThreadsPostingLoseNoLine) {
  auto post = [this](char who) {
    for (int i = 0; i < 2000; ++i) PostActivity(progress, "%c %d", who, i);
  };
  std::thread a(post, 'A');
  std::thread b(post, 'B');
  a.join();
  b.join();
  const auto lines = Lines();
  // The recorder drops its oldest lines beyond kMaxActivityLines, so this count also relies on
  // that limit being at least 4,000.
  EXPECT_EQ(lines.size(), 4000u);
  // Each thread's lines arrive in the order it posted them.
  int next[2] = {0, 0};
  for (const std::string& line : lines) {
    const int who = line[0] == 'A' ? 0 : 1;
    // The text after "A " or "B " is the thread's own counter. The two threads may interleave
    // freely, but each counter must rise by one from 0.
    EXPECT_EQ(line.substr(2), std::to_string(next[who]++)) << line;
  }
}

class Trace : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last four values are the time, 14:05:09 and 7 milliseconds, which the stamp pads to
    // "14:05:09.007".
    SetClockForTesting([] { return LocalTime{7, 14, 14, 5, 9, 7}; });
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    SetTraceSinkForTesting([this](std::string_view line) {
      std::lock_guard lock(mutex);
      lines.emplace_back(line);
    });
  }
  void TearDown() override {
    SetTraceSinkForTesting({});
    SetClockForTesting({});
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

TEST_F(Trace, StampThenMessageInOneOutput) {
  TraceDebug("Worker: Running\n");
  TraceDebug("Row Selected in Network Adapter List: %d\n", 3);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "14:05:09.007: Worker: Running\n");
  EXPECT_EQ(lines[1], "14:05:09.007: Row Selected in Network Adapter List: 3\n");
}

TEST_F(Trace, MessageIsCutAt1023Bytes) {
  TraceDebug("%s", std::string(2000, 'm').c_str());
  ASSERT_EQ(lines.size(), 1u);
  // The limit covers the message alone; the 14 bytes of stamp come on top, making 1,037.
  EXPECT_EQ(lines[0], "14:05:09.007: " + std::string(1023, 'm'));
}

// Reads what standard error received while fn ran (a pipe stands in for it).
std::string CaptureStderr(const std::function<void(int pipeReadEnd)>& fn) {
  int fds[2];
  // Non-blocking, so that fn can look into a still empty pipe without hanging. The pipe is drained
  // only after fn returns, so the output must fit in its buffer.
  EXPECT_EQ(::pipe2(fds, O_NONBLOCK), 0);
  // Keeps the real standard error so that it can be restored once fn is done.
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(fds[1], STDERR_FILENO);
  fn(fds[0]);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  // Both write ends are closed by now, so the read returns 0 after the last byte and the loop
  // ends.
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(fds[0]);
  return out;
}

TEST(TraceBatchTest, NothingGoesToStandardErrorUnlessAsked) {
  EXPECT_EQ(CaptureStderr([](int) {
              TraceBatch batch;
              TraceDebug("one\n");
            }),
            "");
}

TEST(TraceBatchTest, LinesOfABatchGoOutTogetherAtItsEndInOrder) {
  SetClockForTesting([] { return LocalTime{7, 14, 14, 5, 9, 7}; });
  SetTraceToStandardError(true);
  std::string early;
  const std::string out = CaptureStderr([&](int readEnd) {
    {
      TraceBatch outer;
      TraceDebug("one\n");
      {
        TraceBatch inner;  // nested: only the outermost writes
        TraceDebug("two\n");
      }
      char buffer[64];
      // Looks while the outer batch is still open. With nothing written the read fails at once and
      // early stays empty; had the inner batch written at its end, its lines would show up here.
      const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
      if (n > 0) early.assign(buffer, n);
    }
    TraceDebug("three\n");  // no batch: written at once
  });
  SetClockForTesting({});
  SetTraceToStandardError(false);
  EXPECT_EQ(early, "");
  EXPECT_EQ(out, "14:05:09.007: one\n14:05:09.007: two\n14:05:09.007: three\n");
}

TEST(Clock, SystemClockGivesFieldsInRange) {
  const LocalTime t = LocalTimeNow();
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.minute, 59);
  // Allows 60 because a system clock may report a leap second.
  EXPECT_LE(t.second, 60);
  EXPECT_GE(t.millisecond, 0);
  EXPECT_LE(t.millisecond, 999);
}

}  // namespace
}  // namespace qm
