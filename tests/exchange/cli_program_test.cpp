// The real quillmere-cli program with its real waits: exit statuses, and
// results on standard output apart from messages on standard error.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_fixture.h"

namespace qm::test {
namespace {

// Runs the program with standard input from /dev/null and both outputs read.
CliResult RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv = {const_cast<char*>(QM_CLI)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  CliResult result;
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execv(QM_CLI, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0 && ::poll(fds, 2, 60000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST_F(CliTest, ProgramExitStatusesWithoutReaders) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // what standard error must hold
  };
  const Case cases[] = {
      {{}, 2, "quillmere-cli: missing command\n"},
      {{"frobnicate"}, 2, "quillmere-cli: unknown command 'frobnicate'\n"},
      {{"discover"}, 2, "quillmere-cli discover: --adapter is required\n"},
      {{"discover", "--adapter", "lo", "--json", "--csv"}, 2, "exclude each other"},
      {{"discover", "--adapter", "wlan7"}, 3, "no network adapter is named"},
      // Standard input is /dev/null: nobody to ask.
      {{"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--ip", "10.0.0.1"},
       2,
       "standard input is not a terminal: give --yes"},
      {{"apply", "--adapter", "lo", "/nonexistent/plan.csv"}, 2, "cannot read the plan"},
      {{"adapters", "--log", "/nonexistent/dir/x.log"}, 2, "cannot open the message log"},
  };
  for (const Case& c : cases) {
    const CliResult result = RunProgram(c.args);
    EXPECT_EQ(result.status, c.status) << c.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
  }
  CliResult result = RunProgram({"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out.starts_with("quillmere-cli ")) << result.out;
  EXPECT_EQ(result.err, "");
  for (const char* command : {"adapters", "discover", "set", "apply"}) {
    result = RunProgram({command, "--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with(std::string("Usage: quillmere-cli ") + command));
    EXPECT_NE(result.out.find("Exit status:"), std::string::npos);
    EXPECT_EQ(result.err, "");
  }
  result = RunProgram({"adapters", "--json"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("{\"name\":\"lo\",\"kind\":\"loopback\",\"description\":"
                            "\"lo (loopback)\",\"address\":\"127.0.0.1\",\"dhcp\":false}"),
            std::string::npos)
      << result.out;
}

TEST_F(CliTest, ProgramDiscoversAndSetsWithTheRealWaits) {
  StartSimulator(sim::MakeReaders(3));
  CliResult result = RunProgram({"discover", "--adapter", "lo", "--json"});
  EXPECT_EQ(result.status, 0);
  // Neither trace lines nor progress without a terminal.
  EXPECT_EQ(result.err, "");
  const auto lines = SplitLines(result.out);
  ASSERT_EQ(lines.size(), 5u) << result.out;
  EXPECT_NE(result.out.find("\"mac\":\"02-51-4D-00-00-03\""), std::string::npos);

  result = RunProgram(
      {"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-03", "--ip", "127.0.4.4", "--yes"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "02-51-4D-00-00-03 (127.0.0.4): changed: address 127.0.4.4, subnet bits 0, gateway "
            "0.0.0.0; answers from 127.0.4.4\n");
  EXPECT_EQ(Received(0xFC).size(), 1u);
}

}  // namespace
}  // namespace qm::test
