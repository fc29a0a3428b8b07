// The real quillmere-cli program with its real waits: exit statuses, and
// results on standard output apart from messages on standard error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "cli_fixture.h"

namespace qm::test {
namespace {

// Runs the program with standard input from /dev/null and both outputs read
// (standard error closed instead, when asked).
CliResult RunProgram(const std::vector<std::string>& args, bool closeStandardError = false) {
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
    if (closeStandardError) {
      ::close(STDERR_FILENO);
    } else {
      ::dup2(err[1], STDERR_FILENO);
    }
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

TEST_F(CliTest, ProgramDecodesReadersThatAnswerLate) {
  // Half the readers answer 800 ms behind the others, as readers busy with
  // their own work do.
  auto readers = sim::MakeReaders(40);
  for (std::size_t i = 20; i < readers.size(); ++i) readers[i].replyDelayMs = 800;
  StartSimulator(readers);
  const CliResult result = RunProgram({"discover", "--adapter", "lo", "--csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto lines = SplitLines(result.out);
  ASSERT_EQ(lines.size(), 41u) << result.out;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Neither the extended version nor the configuration is empty.
    EXPECT_NE(lines[i].find(",V1.0.4,"), std::string::npos) << lines[i];
    EXPECT_EQ(lines[i].find(",,"), std::string::npos) << lines[i];
  }
}

// What descriptor 2 of a program started with it closed turns out to be,
// read from /proc once the program has started searching (the simulator
// received its first query).
std::string DescriptorTwoOf(const std::vector<std::string>& args, sim::Simulator& simulator) {
  std::vector<char*> argv = {const_cast<char*>(QM_CLI)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
    ::close(STDERR_FILENO);
    ::execv(QM_CLI, argv.data());
    ::_exit(127);
  }
  // The bound only keeps a broken program from hanging the test.
  for (int tries = 0; tries < 30000 && simulator.ReceivedDatagrams().empty(); ++tries) {
    ::usleep(1000);
  }
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/2";
  std::string target = "(closed)";
  char buffer[256];
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (n > 0) target.assign(buffer, static_cast<std::size_t>(n));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return target;
}

TEST_F(CliTest, ProgramStartedWithStandardErrorClosedPutsNothingElseThere) {
  // A search with a log file opens an event, a socket and a file, any of
  // which would otherwise take descriptor 2 and get the messages.
  StartSimulator(sim::MakeReaders(1), [](sim::Options& o) { o.answerConfiguration = false; });
  const std::string log = File("messages.log", "");
  EXPECT_EQ(DescriptorTwoOf({"discover", "--adapter", "lo", "--log", log}, *simulator),
            "/dev/null");

  const CliResult result =
      RunProgram({"discover", "--adapter", "lo", "--json", "--log", log}, true);
  EXPECT_EQ(result.status, cli::kExitIncomplete);
  EXPECT_NE(result.out.find("\"configuration\":null"), std::string::npos) << result.out;
  std::ifstream in(log, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_TRUE(line.find("(->)") != std::string::npos || line.find("(<-)") != std::string::npos)
        << line;
  }
}

TEST_F(CliTest, ProgramRefusesAPlanThatIsNotARegularFile) {
  const std::string fifo = ::testing::TempDir() + "qm_cli_plan_fifo_" + std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody writes to it: opening it for reading must not wait for a writer.
  for (const std::string& plan : {fifo, ::testing::TempDir(), std::string("/dev/zero")}) {
    const CliResult result = RunProgram({"apply", "--adapter", "lo", plan, "--dry-run"});
    EXPECT_EQ(result.status, cli::kExitUsage) << plan;
    EXPECT_NE(result.err.find("cannot read the plan"), std::string::npos) << result.err;
    EXPECT_TRUE(result.err.find("not a regular file") != std::string::npos ||
                result.err.find("is a directory") != std::string::npos)
        << result.err;
  }
  std::remove(fifo.c_str());
}

}  // namespace
}  // namespace qm::test
