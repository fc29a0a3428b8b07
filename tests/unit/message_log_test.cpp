/*
 * Exercises MessageLog on real files in a fresh temporary directory, with the clock fixed so that
 * whole lines can be compared. StartLogging opens the file for appending, LogDatagram adds one
 * stamped line ending in CR LF, and StopLogging, another StartLogging or destruction closes it.
 * The tests judge from outside the class: they read the file back, often while it is still being
 * logged to, and count the process's open descriptors for it.
 */
#include "engine/message_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// How many descriptors of this process have the file open.
int OpenCount(const std::string& path) {
  int count = 0;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // Each entry is a symbolic link to the open file. One that cannot be read, such as that of a
    // descriptor closed meanwhile, yields an empty path instead of throwing. The link text is
    // compared as it stands, so path must be absolute and free of symbolic links.
    if (fs::read_symlink(fd.path(), ec) == fs::path(path)) ++count;
  }
  return count;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class MessageLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quillmere-log-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own buffer, and pattern holds
    // the real name only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // Appears in the log as "07/14 09:03:27.045", which also shows the zero padding of each field.
    SetClockForTesting([] { return LocalTime{7, 14, 9, 3, 27, 45}; });
  }
  void TearDown() override {
    // The clock is shared by the whole process; an empty function brings back the real one, so
    // that the fixed time does not reach later tests.
    SetClockForTesting({});
    fs::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  std::size_t FileCount() const {
    // The empty braces stand for the end iterator. Subfolders are not entered, so each counts as
    // one.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
  }

  std::string dir;
};

TEST_F(MessageLogTest, OffWritesNothing) {
  MessageLog log;
  EXPECT_FALSE(log.enabled());
  log.LogDatagram(LogDirection::Received, "T");
  EXPECT_EQ(FileCount(), 0u);

  log.StartLogging(Path("a.log"));
  log.StopLogging();
  log.LogDatagram(LogDirection::Sent, "late");
  EXPECT_FALSE(log.enabled());
  EXPECT_EQ(ReadAll(Path("a.log")), "");
  EXPECT_EQ(log.fileName(), Path("a.log"));  // the name stays after stopping
}

TEST_F(MessageLogTest, LineLayoutByDirection) {
  // The direction is a plain int here so that values other than the two known ones can be tried: 1
  // and 2 get a mark, the rest get none but are still logged.
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "07/14 09:03:27.045:(<-)T\r\n"}, {2, "07/14 09:03:27.045:(->)T\r\n"},
      {0, "07/14 09:03:27.045:T\r\n"},     {3, "07/14 09:03:27.045:T\r\n"},
      {-1, "07/14 09:03:27.045:T\r\n"},
  };
  for (const auto& [direction, line] : cases) {
    // Adding 1 names the files dir0.log to dir4.log. Each case needs its own file because logging
    // appends.
    const std::string path = Path("dir" + std::to_string(direction + 1) + ".log");
    MessageLog log;
    log.StartLogging(path);
    ASSERT_TRUE(log.enabled());
    log.LogDatagram(direction, "T");
    // Read while the log is still open, so a line must have reached the file by the time
    // LogDatagram returns.
    EXPECT_EQ(ReadAll(path), line) << direction;
  }
}

TEST_F(MessageLogTest, AppendsToExistingContent) {
  const std::string path = Path("existing.log");
  // The temporary stream is closed at the end of this statement, so its text is in the file before
  // logging starts.
  std::ofstream(path, std::ios::binary) << "earlier line\r\n";
  MessageLog log;
  log.StartLogging(path);
  log.LogDatagram(LogDirection::Sent, "f6");
  EXPECT_EQ(ReadAll(path), "earlier line\r\n07/14 09:03:27.045:(->)f6\r\n");
}

TEST_F(MessageLogTest, StopThenStartAnotherFile) {
  MessageLog log;
  log.StartLogging(Path("first.log"));
  log.LogDatagram(LogDirection::Received, "one");
  log.StopLogging();
  EXPECT_EQ(OpenCount(Path("first.log")), 0);
  log.StartLogging(Path("second.log"));
  log.LogDatagram(LogDirection::Received, "two");
  EXPECT_EQ(OpenCount(Path("second.log")), 1);
  EXPECT_EQ(ReadAll(Path("first.log")), "07/14 09:03:27.045:(<-)one\r\n");
  EXPECT_EQ(ReadAll(Path("second.log")), "07/14 09:03:27.045:(<-)two\r\n");
}

TEST_F(MessageLogTest, StartingAgainClosesTheEarlierFile) {
  MessageLog log;
  log.StartLogging(Path("first.log"));
  log.StartLogging(Path("second.log"));
  EXPECT_EQ(OpenCount(Path("first.log")), 0);
  log.LogDatagram(LogDirection::Sent, "x");
  EXPECT_EQ(ReadAll(Path("first.log")), "");
  EXPECT_EQ(ReadAll(Path("second.log")), "07/14 09:03:27.045:(->)x\r\n");
}

TEST_F(MessageLogTest, FileThatCannotBeOpenedLeavesLoggingOff) {
  MessageLog log;
  const std::string path = Path("missing/folder.log");
  log.StartLogging(path);
  EXPECT_FALSE(log.enabled());
  EXPECT_EQ(log.fileName(), path);
  log.LogDatagram(LogDirection::Received, "T");
  // Logging must not create the missing folder, although the name asked for is kept.
  EXPECT_FALSE(fs::exists(Path("missing")));
}

TEST_F(MessageLogTest, AnyPathIsWrittenExactlyWhereAskedOrNotAtAll) {
  // Over 255 bytes in all, in three-byte characters: written there.
  std::string folder = dir + "/";
  // Forty characters of three bytes make 120 bytes, so folder and file name each stay below the
  // usual limit of 255 for one name, while the path as a whole goes beyond it.
  for (int i = 0; i < 40; ++i) folder += "\xE2\x82\xAC";  // the euro sign
  ASSERT_TRUE(fs::create_directory(folder));
  std::string path = folder + "/";
  for (int i = 0; i < 40; ++i) path += "\xE2\x82\xAC";
  path += ".log";
  ASSERT_GT(path.size(), 255u);
  MessageLog log;
  log.StartLogging(path);
  ASSERT_TRUE(log.enabled());
  EXPECT_EQ(log.fileName(), path);
  log.LogDatagram(LogDirection::Sent, "x");
  EXPECT_EQ(ReadAll(path), "07/14 09:03:27.045:(->)x\r\n");

  // A file name longer than the system allows, or a path with a NUL byte,
  // opens nothing, and no shorter name in its place.
  for (const std::string& bad : {dir + "/" + std::string(300, 'p'),
                                 dir + "/cut" + std::string(1, '\0') + "here"}) {
    MessageLog other;
    // Cleared first, so that a value other than 0 afterwards comes from the failed start.
    errno = 0;
    other.StartLogging(bad);
    EXPECT_FALSE(other.enabled());
    EXPECT_NE(errno, 0);
    EXPECT_EQ(other.fileName(), bad);
  }
  // Only the folder made above may be there; a path cut at its NUL byte would have left a file
  // named "cut".
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// "MM/DD hh:mm:ss.mmm:" + mark + text, the CR LF already taken off.
bool WellFormed(const std::string& line, std::string& text) {
  // A 9 stands for any digit and every other character for itself. The stamp takes 19 characters
  // and the mark 4, so the text starts at 23 and may be empty.
  static const char* shape = "99/99 99:99:99.999:";
  if (line.size() < 19 + 4) return false;
  for (int i = 0; i < 19; ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
    if (shape[i] == '9' ? !digit : line[i] != shape[i]) return false;
  }
  if (line.compare(19, 4, "(<-)") != 0 && line.compare(19, 4, "(->)") != 0) return false;
  text = line.substr(23);
  return true;
}

TEST_F(MessageLogTest, TwoThreadsLeaveOnlyWholeLines) {
  SetClockForTesting({});  // the real clock, as in use
  const std::string path = Path("busy.log");
  constexpr int kLines = 100000;
  MessageLog log;
  log.StartLogging(path);
  auto writer = [&log](LogDirection direction, char who) {
    // Yields "A0", "A1" and so on, a numbering that lets the reader check each thread's lines
    // separately.
    for (int i = 0; i < kLines; ++i) log.LogDatagram(direction, who + std::to_string(i));
  };
  std::thread a(writer, LogDirection::Received, 'A');
  std::thread b(writer, LogDirection::Sent, 'B');
  a.join();
  b.join();
  log.StopLogging();

  const std::string all = ReadAll(path);
  // The number expected next from each writer. The threads may interleave in any way, but a lost,
  // repeated or reordered line of either breaks its sequence.
  int next[2] = {0, 0};
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "unterminated line at " << start;
    const std::string line = all.substr(start, end - start);
    std::string text;
    ASSERT_TRUE(WellFormed(line, text)) << line;
    const int who = text[0] == 'A' ? 0 : 1;
    ASSERT_TRUE(text[0] == 'A' || text[0] == 'B') << line;
    ASSERT_EQ(text.substr(1), std::to_string(next[who])) << line;
    ++next[who];
    ++count;
    start = end + 2;
  }
  EXPECT_EQ(count, 200000u);
  EXPECT_EQ(next[0], kLines);
  EXPECT_EQ(next[1], kLines);
}

TEST_F(MessageLogTest, AnotherReaderSeesEveryLineWhileLogging) {
  const std::string path = Path("shared.log");
  MessageLog log;
  log.StartLogging(path);
  log.LogDatagram(LogDirection::Sent, "first");
  std::ifstream reader(path, std::ios::binary);
  ASSERT_TRUE(reader.is_open());
  std::string line;
  // getline takes off the LF only, so the CR stays in the expected text.
  ASSERT_TRUE(std::getline(reader, line));
  EXPECT_EQ(line, "07/14 09:03:27.045:(->)first\r");

  log.LogDatagram(LogDirection::Received, "second");
  // Drops any end-of-file state, so the same stream can go on to what was appended since.
  reader.clear();
  ASSERT_TRUE(std::getline(reader, line));
  EXPECT_EQ(line, "07/14 09:03:27.045:(<-)second\r");
  EXPECT_TRUE(log.enabled());
}

TEST_F(MessageLogTest, DestroyingTheLogClosesItsFile) {
  const std::string path = Path("closed.log");
  {
    MessageLog log;
    log.StartLogging(path);
    log.LogDatagram(LogDirection::Sent, "last");
    EXPECT_EQ(OpenCount(path), 1);
  }
  // StopLogging was not called, so the destructor must have closed the file.
  EXPECT_EQ(OpenCount(path), 0);
  EXPECT_EQ(ReadAll(path), "07/14 09:03:27.045:(->)last\r\n");
}

}  // namespace
}  // namespace qm
