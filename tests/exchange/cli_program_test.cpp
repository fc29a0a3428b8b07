// The real quillmere-cli program with its real waits: exit statuses, and
// results on standard output apart from messages on standard error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>

#include "cli_fixture.h"
#include "veth_adapter.h"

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

// What standard error ends with when a search heard from too few readers.
const std::string kFirewallHint =
    "quillmere-cli: hint: readers answer to UDP port 30719 on this PC, where a firewall may "
    "hold their replies back\n"
    "quillmere-cli: hint: let them in with 'firewall-cmd --add-service=quillmere' (and with "
    "--permanent, then 'firewall-cmd --reload', to keep it) or 'ufw allow quillmere'\n";

TEST_F(CliTest, ProgramExitStatusesWithoutReaders) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // what standard error must hold
  };
  const Case cases[] = {
      {{}, 2, "quillmere-cli: missing command\n"},
      {{"frobnicate"}, 2, "quillmere-cli: unknown command 'frobnicate'\n"},
      // Loopback is searched only when named, and it is all there is here.
      {{"discover", "-q"}, 3, "no network adapter other than loopback has an IPv4 address"},
      {{"discover", "-a", "lo", "-q"}, 4, "quillmere-cli: no reader answered\n"},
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
    // With --json the failure is the document on standard output.
    if (std::find(c.args.begin(), c.args.end(), "--json") == c.args.end()) {
      EXPECT_EQ(result.out, "");
    } else {
      EXPECT_TRUE(result.out.starts_with("{\"error\":{\"code\":2,\"message\":\"discover: "))
          << result.out;
    }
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
    // The changing commands say what they question and what --force does.
    const bool changes = std::string(command) == "set" || std::string(command) == "apply";
    EXPECT_EQ(result.out.find("  --force ") != std::string::npos, changes) << result.out;
    EXPECT_EQ(result.out.find("Values not given are kept") != std::string::npos, changes);
    EXPECT_NE(result.out.find("\n  --trace "), std::string::npos) << result.out;
  }
  result = RunProgram({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("--trace (the developer's trace lines on standard error)"),
            std::string::npos)
      << result.out;
  result = RunProgram({"adapters", "--json"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("{\"name\":\"lo\",\"kind\":\"loopback\",\"description\":"
                            "\"lo (loopback)\",\"address\":\"127.0.0.1\",\"dhcp\":false,"
                            "\"state\":\"up\",\"loopback\":true,\"addresses\":[\"127.0.0.1/8\"]}"),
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

// An address that would strand the reader: refused, and the simulator
// received no set request of either form; sent with --force.
TEST_F(CliTest, ProgramRefusesAStrandingAddressUnlessForced) {
  StartSimulator(sim::MakeReaders(1));
  const std::vector<std::string> args = {"set",  "--adapter",       "lo",   "--mac",
                                         "02-51-4D-00-00-01", "--ip", "255.255.255.255",
                                         "--yes"};
  CliResult result = RunProgram(args);
  EXPECT_EQ(result.status, cli::kExitUsage);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "quillmere-cli: 255.255.255.255 is the broadcast address of every network, which no "
            "host can have\nquillmere-cli: nothing was sent: give --force to send it anyway\n");
  ExpectNothingSet();

  std::vector<std::string> forced = args;
  forced.push_back("--force");
  result = RunProgram(forced);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "quillmere-cli: warning: 255.255.255.255 is the broadcast address of every network, "
            "which no host can have\n");
  EXPECT_EQ(result.out,
            "02-51-4D-00-00-01 (127.0.0.2): changed: address 255.255.255.255, subnet bits 0, "
            "gateway 0.0.0.0\n");
  EXPECT_EQ(Received(0xFC).size(), 1u);
  EXPECT_EQ(Dotted(simulator->Readers().at(0).record.data()), "255.255.255.255");
}

// Every kind of questioned row is reported with its line, and nothing is
// sent; a dry run with --force shows them as warnings and the requests.
TEST_F(CliTest, ProgramReportsEveryQuestionedRowOfAPlanAndSendsNothing) {
  auto readers = sim::MakeReaders(10);
  StartSimulator(readers);
  std::string plan = "mac,ip,gateway,subnet_bits\n";
  const char* rows[] = {
      "0.0.0.1,,",           "224.0.0.1,,",           "240.0.0.1,,",
      "127.0.0.255,,24",     "10.0.0.0,,24",          "10.0.0.9,10.0.1.1,24",
      "10.0.0.10,10.0.0.10,24", "127.0.0.2,,",        "10.0.0.20,,",
      "10.0.0.20,,",
  };
  for (std::size_t i = 0; i < readers.size(); ++i) plan += Mac(readers[i]) + "," + rows[i] + "\n";
  const std::string path = File("plan.csv", plan);
  CliResult result = RunProgram({"apply", "--adapter", "lo", path});
  EXPECT_EQ(result.status, cli::kExitUsage);
  EXPECT_EQ(result.out, "");
  const std::string in = "in 0.0.0.0/8, which no host can have; the reader reads 0.0.M.0 as "
                         "automatic modes, which AutoIP, DHCP and BootP choose";
  const std::string apart = "; two readers with one address cannot be told apart";
  const std::vector<std::string> reasons = {
      "0.0.0.1 is " + in,
      "224.0.0.1 is a multicast address (224.0.0.0 to 239.255.255.255), which no host can have",
      "240.0.0.1 is a reserved address (240.0.0.0 to 255.255.255.254), which no host can have",
      "127.0.0.255 is the broadcast address of its subnet 127.0.0.0/24, which no host can have",
      "10.0.0.0 is the network address of its subnet 10.0.0.0/24, which no host can have",
      "the gateway 10.0.1.1 is outside the subnet 10.0.0.0/24 of address 10.0.0.9, so the "
      "reader could not reach it",
      "the gateway 10.0.0.10 is the new address itself",
      "reader 02-51-4D-00-00-01 (127.0.0.2) already uses address 127.0.0.2" + apart,
      "line 11 gives address 10.0.0.20 too" + apart,
      "line 10 gives address 10.0.0.20 too" + apart,
  };
  std::string expected;
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    expected += path + ":" + std::to_string(i + 2) + ": " + reasons[i] + "\n";
  }
  EXPECT_EQ(result.err, expected +
                            "quillmere-cli: 10 rows are questioned: nothing was sent; give "
                            "--force to send anyway\n");

  result = RunProgram({"apply", "--adapter", "lo", path, "--dry-run", "--force"});
  EXPECT_EQ(result.status, 0) << result.err;
  std::string warnings;
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    warnings += path + ":" + std::to_string(i + 2) + ": warning: " + reasons[i] + "\n";
  }
  EXPECT_EQ(result.err, warnings);
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 30) << result.out;
  ExpectNothingSet();
}

// A change of subnet bits alone keeps the reader's gateway, and a cleared
// gateway alone keeps its subnet bits: the values not given stay.
TEST_F(CliTest, ProgramKeepsTheValuesNotGiven) {
  auto readers = sim::MakeReaders(2);
  readers[0] = Configured(readers[0], {127, 0, 0, 2}, 24, {127, 0, 0, 1});
  readers[1] = Configured(readers[1], {127, 0, 0, 3}, 24, {127, 0, 0, 1});
  StartSimulator(readers);
  CliResult result = RunProgram({"set", "--adapter", "lo", "--mac", "02-51-4D-00-00-01", "--ip",
                                 "127.0.0.2", "--subnet-bits", "16", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "02-51-4D-00-00-01 (127.0.0.2): changed: address 127.0.0.2, subnet bits 16, gateway "
            "127.0.0.1\n");
  const std::string path = File("plan.csv",
                                "mac,ip,clear_gateway\n"
                                "02-51-4D-00-00-02,127.0.0.3,1\n");
  result = RunProgram({"apply", "--adapter", "lo", path, "--json"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("\"requested\":{\"ip\":\"127.0.0.3\",\"subnet_bits\":24,"
                            "\"gateway\":\"0.0.0.0\","),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("\"outcome\":\"changed\""), std::string::npos) << result.out;
  const auto now = simulator->Readers();
  EXPECT_EQ(now[0].record[6], 16);
  EXPECT_EQ(Dotted(now[0].record.data() + 12), "127.0.0.1");
  EXPECT_EQ(now[1].record[6], 24);
  EXPECT_EQ(Dotted(now[1].record.data() + 12), "0.0.0.0");
  EXPECT_TRUE(Received(0xFC).empty());
  EXPECT_EQ(Received(0xFD).size(), 2u);
}

// Forced onto an address another reader answers from, the reader takes it:
// the result says so, never that it did not take the change.
TEST_F(CliTest, ProgramReportsAnAddressInUseAsTaken) {
  StartSimulator(sim::MakeReaders(2));
  std::vector<std::string> args = {"set",  "--adapter", "lo",        "--mac", "02-51-4D-00-00-01",
                                   "--ip", "127.0.0.3", "--yes"};
  CliResult result = RunProgram(args);
  EXPECT_EQ(result.status, cli::kExitUsage);
  ExpectNothingSet();
  args.push_back("--force");
  result = RunProgram(args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            "quillmere-cli: warning: reader 02-51-4D-00-00-02 (127.0.0.3) already uses address "
            "127.0.0.3; two readers with one address cannot be told apart\n");
  EXPECT_EQ(result.out,
            "02-51-4D-00-00-01 (127.0.0.2): changed: address 127.0.0.3, now shared with another "
            "reader (its configuration cannot be read while two readers answer from one "
            "address)\n");
  EXPECT_EQ(simulator->Readers().at(0).address, "127.0.0.3");
  EXPECT_EQ(Received(0xFC).size(), 1u);
}

// The developer's trace lines reach standard error only with --trace, each
// with its time stamp; the results on standard output are the same either way.
TEST_F(CliTest, ProgramWritesTraceLinesOnlyWithTrace) {
  StartSimulator(sim::MakeReaders(1));
  const CliResult plain = RunProgram({"discover", "--adapter", "lo", "--json"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, "");
  const CliResult traced = RunProgram({"discover", "--adapter", "lo", "--json", "--trace"});
  EXPECT_EQ(traced.status, 0) << traced.err;
  EXPECT_EQ(traced.out, plain.out);
  const std::regex stamped(R"(\d\d:\d\d:\d\d\.\d\d\d: .*)");
  const auto lines = SplitLines(traced.err);
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, stamped)) << line;
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.ends_with(": Worker: Running"); }),
            lines.end())
      << traced.err;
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
  EXPECT_EQ(result.status, cli::kExitNotFound);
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

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Runs the program with standard output on path (/dev/full, a file).
int RunProgramInto(const std::vector<std::string>& args, const char* path) {
  std::vector<char*> argv = {const_cast<char*>(QM_CLI)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (path == nullptr) {
      ::close(STDOUT_FILENO);
    } else {
      const int out = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, STDOUT_FILENO);
    }
    ::execv(QM_CLI, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same plan twice: the second run sends nothing and says so; and the
// reader list, one cell edited, is a plan that changes that reader alone.
TEST_F(CliTest, ProgramAppliesAPlanIdempotentlyAndTakesTheReaderListBack) {
  auto readers = sim::MakeReaders(10);
  StartSimulator(readers);
  std::string plan = "mac,ip,subnet_bits\n";
  for (std::size_t i = 0; i < readers.size(); ++i) {
    plan += Mac(readers[i]) + ",127.0.5." + std::to_string(i + 1) + ",24\n";
  }
  const std::string path = File("plan.csv", plan);
  CliResult result = RunProgram({"apply", "-a", "lo", path});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 10);
  EXPECT_EQ(Received(0xFD).size(), 10u);
  simulator->ClearReceived();
  result = RunProgram({"apply", "-a", "lo", path, "-j"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(SplitLines(result.out).size(), 12u) << result.out;
  for (const std::string& line : SplitLines(result.out)) {
    if (line.size() > 1) {
      EXPECT_NE(line.find("\"outcome\":\"unchanged\""), std::string::npos) << line;
    }
  }
  ExpectNothingSet();

  result = RunProgram({"discover", "-a", "lo", "--expect", "10", "--csv"});
  EXPECT_EQ(result.status, 0) << result.err;
  std::string list = result.out;
  const std::string cell = ",127.0.5.4,24,";
  ASSERT_NE(list.find(cell), std::string::npos) << list;
  list.replace(list.find(cell), cell.size(), ",127.0.5.44,24,");
  simulator->ClearReceived();
  result = RunProgram({"apply", "-a", "lo", File("list.csv", list)});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 10);
  EXPECT_NE(result.out.find("02-51-4D-00-00-04 (127.0.5.4): changed: address 127.0.5.44"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(CountOf(result.out, ": unchanged: "), 9);
  EXPECT_EQ(Received(0xFD).size(), 1u);
  EXPECT_EQ(Dotted(simulator->Readers().at(3).record.data()), "127.0.5.44");
}

// --expect and --mac end the search once their readers answered, and say
// with status 4 when they did not.
TEST_F(CliTest, ProgramEndsASearchOnTheReadersAskedForOrExitsWithFour) {
  StartSimulator(sim::MakeReaders(3));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"discover", "--expect", "3", "-j"}, 0, ""},
      {{"discover", "--mac", "02-51-4D-00-00-02", "--mac", "02:51:4d:00:00:03"}, 0, ""},
      {{"discover", "--expect", "4", "-j"}, 4,
       "quillmere-cli: 3 of the 4 readers expected answered\n" + kFirewallHint},
      {{"discover", "--mac", "02-51-4D-00-00-09", "-q"}, 4,
       "quillmere-cli: no reader with MAC address 02-51-4D-00-00-09 answered\n"},
  };
  for (Case c : cases) {
    c.args.insert(c.args.end(), {"-a", "lo"});
    const CliResult result = RunProgram(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[1];
    EXPECT_EQ(result.err, c.err);
    EXPECT_NE(result.out.find("02-51-4D-00-00-03"), std::string::npos) << result.out;
  }
}

// Standard output that cannot be written is an error with its own status;
// with --json every failure is one JSON document.
TEST_F(CliTest, ProgramReportsOutputFailuresAndFailsInJson) {
  StartSimulator(sim::MakeReaders(1));
  EXPECT_EQ(RunProgramInto({"discover", "-a", "lo", "--expect", "1", "--csv"}, "/dev/full"),
            cli::kExitOutput);
  EXPECT_EQ(RunProgramInto({"discover", "-a", "lo", "--expect", "1", "--csv"}, nullptr),
            cli::kExitOutput);
  const std::regex error(R"(\{"error":\{"code":(\d+),"message":"([^"\\]|\\.)*"\}\}\n)");
  const std::vector<std::vector<std::string>> failures = {
      {"discover", "-j", "--csv"},
      {"discover", "-j", "-a", "wlan7"},
      {"set", "-j", "--mac", "02-51-4D-00-00-01", "--ip", "10.0.0.1"},
      {"apply", "-j", "/nonexistent/plan.csv"},
      {"adapters", "-j", "--log", "/nonexistent/dir/x.log"},
  };
  for (const auto& args : failures) {
    const CliResult result = RunProgram(args);
    std::smatch match;
    EXPECT_TRUE(std::regex_match(result.out, match, error)) << result.out;
    if (!match.empty()) {
      EXPECT_EQ(match[1], std::to_string(result.status)) << result.out;
    }
    EXPECT_NE(result.status, 0);
  }
  // A reader not found is a record of its own, with the status that says so.
  const CliResult missing =
      RunProgram({"set", "-j", "-a", "lo", "--mac", "02-51-4D-00-00-09", "--ip", "10.0.0.1", "--yes"});
  EXPECT_EQ(missing.status, cli::kExitNotFound);
  EXPECT_NE(missing.out.find("\"outcome\":\"not-found\""), std::string::npos) << missing.out;
  const CliResult refused =
      RunProgram(
          {"set", "-j", "-a", "lo", "--mac", "02-51-4D-00-00-01", "--ip", "255.255.255.255", "--yes"});
  EXPECT_EQ(refused.status, cli::kExitUsage);
  EXPECT_NE(refused.out.find("\"outcome\":\"refused\""), std::string::npos) << refused.out;
}

// Two adapters in one namespace, loopback and a veth, each with readers
// that hear only its broadcasts: one search lists both groups by adapter,
// and a set goes out on the adapter its reader answered on.
TEST_F(CliTest, ProgramSearchesTwoAdaptersAtOnceAndSetsOnTheReadersOwn) {
  VethAdapter veth({"192.0.2.10", "192.0.2.11"});
  ASSERT_EQ(veth.Error(), "") << "the second adapter could not be made in the namespace";
  CliResult result = RunProgram({"adapters", "--json"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("{\"name\":\"qm0\",\"kind\":\"veth\",\"description\":"
                            "\"qm0 (veth)\",\"address\":\"192.0.2.1\",\"dhcp\":false,"
                            "\"state\":\"up\",\"loopback\":false,\"addresses\":"
                            "[\"192.0.2.1/24\",\"192.0.2.10/32\",\"192.0.2.11/32\"]}"),
            std::string::npos)
      << result.out;

  auto readers = sim::MakeReaders(2);  // 127.0.0.2 and 127.0.0.3
  for (auto& reader : readers) reader.interface = "lo";
  for (auto reader : sim::MakeReaders(2, "192.0.2.10")) {
    reader.interface = VethAdapter::kName;
    reader.mac[4] = 0x10;  // 02-51-4D-00-10-01 and -02
    readers.push_back(reader);
  }
  StartSimulator(readers);

  // Loopback only when named.
  result = RunProgram({"discover", "--json", "-a", "lo", "-a", "qm0"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto lines = SplitLines(result.out);
  ASSERT_EQ(lines.size(), 6u) << result.out;  // [, four readers, ]
  const std::pair<const char*, const char*> expected[] = {
      {"02-51-4D-00-00-01", "{\"adapter\":\"lo\",\"address\":\"127.0.0.2\","},
      {"02-51-4D-00-00-02", "{\"adapter\":\"lo\",\"address\":\"127.0.0.3\","},
      {"02-51-4D-00-10-01", "{\"adapter\":\"qm0\",\"address\":\"192.0.2.10\","},
      {"02-51-4D-00-10-02", "{\"adapter\":\"qm0\",\"address\":\"192.0.2.11\","},
  };
  for (const auto& [mac, start] : expected) {
    const std::string field = std::string("\"mac\":\"") + mac + "\"";
    const auto line = std::find_if(lines.begin(), lines.end(), [&field](const std::string& l) {
      return l.find(field) != std::string::npos;
    });
    ASSERT_NE(line, lines.end()) << mac << " missing from\n" << result.out;
    EXPECT_TRUE(line->starts_with(start)) << *line;
  }
  // Each adapter's broadcasts came in on that adapter's interface alone.
  bool heardLoopback = false;
  bool heardVeth = false;
  for (const sim::Received& query : Received(0xF6)) {
    if (query.from == "127.0.0.1") {
      heardLoopback = true;
      EXPECT_EQ(query.interface, "lo");
    } else {
      heardVeth = true;
      EXPECT_EQ(query.from, VethAdapter::kAddress);
      EXPECT_EQ(query.interface, VethAdapter::kName);
    }
  }
  EXPECT_TRUE(heardLoopback);
  EXPECT_TRUE(heardVeth);

  // Without --adapter: qm0, the one adapter besides loopback with an address.
  simulator->ClearReceived();
  result = RunProgram({"set", "--mac", "02-51-4D-00-10-02", "--ip", "192.0.2.50", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "02-51-4D-00-10-02 (192.0.2.11): changed: address 192.0.2.50, subnet bits 0, "
            "gateway 0.0.0.0\n");
  const auto sets = Received(0xFC);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].from, VethAdapter::kAddress);
  EXPECT_EQ(sets[0].interface, VethAdapter::kName);
  EXPECT_TRUE(Received(0xFD).empty());
  const auto after = simulator->Readers();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(Dotted(after[3].record.data()), "192.0.2.50");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Dotted(after[i].record.data()), "0.0.0.0") << i;
}

// Every IPv4 address of an adapter is listed with its prefix and the
// adapter's state, and a search can go out from any of them; without
// --adapter the one adapter besides loopback is searched, loopback not.
TEST_F(CliTest, ProgramSearchesFromAnyAddressOfAnAdapterAndLoopbackOnlyWhenNamed) {
  VethAdapter veth({"192.0.2.10", "192.0.2.20"});
  ASSERT_EQ(veth.Error(), "") << "the second adapter could not be made in the namespace";
  CliResult result = RunProgram({"adapters"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto rows = SplitLines(result.out);
  ASSERT_EQ(rows.size(), 4u) << result.out;  // header, lo, qm1, qm0 (by index)
  EXPECT_TRUE(rows[0].starts_with("NAME ")) << rows[0];
  EXPECT_TRUE(rows[0].ends_with("STATE  ADDRESSES")) << rows[0];
  EXPECT_TRUE(rows[1].starts_with("lo ")) << rows[1];
  EXPECT_TRUE(rows[1].ends_with(" up     127.0.0.1/8")) << rows[1];
  const auto qm0 = std::find_if(rows.begin(), rows.end(),
                                [](const std::string& row) { return row.starts_with("qm0 "); });
  ASSERT_NE(qm0, rows.end()) << result.out;
  EXPECT_TRUE(qm0->ends_with(" up     192.0.2.1/24,192.0.2.10/32,192.0.2.20/32")) << *qm0;

  std::vector<sim::ReaderConfig> readers = sim::MakeReaders(1);  // 127.0.0.2 on loopback
  readers[0].interface = "lo";
  auto onVeth = sim::MakeReaders(1, "192.0.2.10");
  onVeth[0].interface = VethAdapter::kName;
  onVeth[0].mac[4] = 0x10;
  readers.push_back(onVeth[0]);
  StartSimulator(readers);

  const struct {
    std::vector<std::string> args;
    const char* from;     // where the queries came from
    const char* adapter;  // the adapter each record names
  } cases[] = {
      {{"discover", "--csv", "--expect", "1"}, VethAdapter::kAddress, "qm0"},
      {{"discover", "--csv", "--expect", "1", "-a", "192.0.2.20"}, "192.0.2.20", "qm0"},
      {{"discover", "--csv", "--expect", "1", "-a", "127.0.0.1"}, "127.0.0.1", "lo"},
  };
  for (const auto& c : cases) {
    simulator->ClearReceived();
    result = RunProgram(c.args);
    EXPECT_EQ(result.status, 0) << c.args.back() << ": " << result.err;
    const auto lines = SplitLines(result.out);
    ASSERT_EQ(lines.size(), 2u) << c.args.back() << ": " << result.out;  // header, one reader
    EXPECT_TRUE(lines[1].starts_with(std::string(c.adapter) + ",")) << lines[1];
    const auto queries = Received(0xF6);
    ASSERT_FALSE(queries.empty()) << c.args.back();
    for (const sim::Received& query : queries) EXPECT_EQ(query.from, c.from) << c.args.back();
  }
}

// Whether standard error is a terminal or not, with -q or -j, a search that
// hears from too few readers names UDP port 30719 and the firewall commands;
// standard output keeps its records.
TEST_F(CliTest, ProgramNamesTheFirewallWhenTooFewReadersAnswer) {
  StartSimulator(sim::MakeReaders(1));
  const std::string& hint = kFirewallHint;
  const struct {
    std::vector<std::string> args;
    const char* out;  // how standard output starts
    std::string err;
  } cases[] = {
      {{"discover", "-a", "lo", "-j", "--expect", "2"},
       "{\"error\":{\"code\":4,\"message\":\"1 of the 2 readers expected answered\"},\n"
       "\"readers\":[\n{\"adapter\":\"lo\"",
       "quillmere-cli: 1 of the 2 readers expected answered\n" + hint},
      {{"discover", "-a", "lo", "-q", "--expect", "3"},
       "ADAPTER",
       "quillmere-cli: 1 of the 3 readers expected answered\n" + hint},
  };
  for (const auto& c : cases) {
    const CliResult result = RunProgram(c.args);
    EXPECT_EQ(result.status, cli::kExitNotFound) << c.args.back();
    EXPECT_TRUE(result.out.starts_with(c.out)) << result.out;
    EXPECT_EQ(result.err, c.err);
  }
  // No reader at all: the hint follows the error, and the JSON is the error
  // object beside the empty list.
  simulator.reset();
  for (const char* quiet : {"-q", "-j"}) {
    const CliResult result = RunProgram({"discover", "-a", "lo", quiet});
    EXPECT_EQ(result.status, cli::kExitNotFound);
    EXPECT_EQ(result.out, std::string(quiet) == "-j"
                              ? "{\"error\":{\"code\":4,\"message\":\"no reader answered\"},\n"
                                "\"readers\":[]}\n"
                              : "");
    EXPECT_EQ(result.err, "quillmere-cli: no reader answered\n" + hint);
  }
  // set and apply end with it too when their readers are not found.
  const std::string plan = File("hint-plan.csv", "mac,ip\n02-51-4D-00-00-01,127.0.0.9\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", "-a", "lo", "--mac", "02-51-4D-00-00-01", "--ip",
                                 "127.0.0.9", "--yes", "-q"},
        std::vector<std::string>{"apply", "-a", "lo", plan, "-q"}}) {
    const CliResult result = RunProgram(args);
    EXPECT_EQ(result.status, cli::kExitNotFound) << args[0];
    EXPECT_TRUE(result.err.ends_with(hint)) << result.err;
  }
}

}  // namespace
}  // namespace qm::test
