/*
 * Runs WithLogExtension over a table of paths and compares each result. Only the part after the
 * last slash decides whether ".log" is added.
 */
#include "gui/data/log_path.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(LogPath, AppendsLogOnlyToANameWithoutExtension) {
  // A leading dot starts no extension, a lone trailing dot is not doubled, and a path without a
  // file name comes back unchanged.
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
