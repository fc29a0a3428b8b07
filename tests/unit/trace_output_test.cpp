// Trace lines go to standard error, which may be a pipe that closed or that
// nobody reads: lines are lost then, the program is not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/trace.h"

namespace qm {
namespace {

// Runs in a child process: standard error becomes the write end of a pipe
// whose read end is closed (or kept open and never read), then the trace is
// written to far beyond a pipe's capacity.
[[noreturn]] void TraceInto(bool readerGone) {
  SetTraceToStandardError(true);  // as quillmere-cli --trace does
  ::signal(SIGPIPE, SIG_DFL);
  // A write that blocked would hold the child forever: the alarm ends it
  // (killed by SIGALRM, not exit status 0) so that the test fails instead.
  ::signal(SIGALRM, SIG_DFL);
  ::alarm(120);
  int ends[2];
  if (::pipe(ends) != 0) std::_Exit(2);
  if (readerGone) ::close(ends[0]);
  ::dup2(ends[1], STDERR_FILENO);
  const std::string payload(200, 'x');
  for (int i = 0; i < 5000; ++i) TraceDebug("line %d %s\n", i, payload.c_str());
  {
    TraceBatch batch;  // the receive worker's way of writing
    for (int i = 0; i < 5000; ++i) TraceDebug("batched %d %s\n", i, payload.c_str());
  }
  std::_Exit(0);
}

TEST(TraceOutput, AClosedStandardErrorLosesLinesNotTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TraceInto(true), ::testing::ExitedWithCode(0), "");
}

TEST(TraceOutput, AFullStandardErrorNeverBlocks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TraceInto(false), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qm
