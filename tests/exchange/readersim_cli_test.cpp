// The readersim program: argument checking, and a run that answers, prints
// what it receives and ends on SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "loopback_socket.h"
#include "protocol/codec.h"
#include "veth_adapter.h"

namespace qm::test {
namespace {

// Result of one finished run. The status stays -1 when the command could not be started or did not
// end with a normal exit, so it never matches an expected exit code.
struct Outcome {
  int status = -1;
  std::string output;
};

Outcome RunReadersim(const std::string& arguments) {
  Outcome outcome;
  // The command goes through a shell, so '' in a case arrives as an empty argument, and 2>&1 puts
  // error messages into the same pipe as normal output.
  FILE* pipe = ::popen((std::string(QM_READERSIM) + " " + arguments + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[512];
  // Reads to end of file before pclose, so a program with much to print is not blocked on a full
  // pipe while this side waits for it to exit.
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, got);
  int status = ::pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

TEST(ReadersimProgram, RejectsEveryBadArgumentWithAMessage) {
  QM_REQUIRE_PRIVATE_NETNS();
  struct Case {
    const char* arguments;
    const char* message;
  };
  // Several values sit just past a limit: 18 characters where 17 fit, a 16-character interface
  // name where 15 fit, and reader 4 where the default count is 3. Messages are matched as
  // substrings, so many cases give only the part naming the option.
  const Case cases[] = {
      {"--readers 0", "invalid value '0' for --readers: expected a number 1-65535"},
      {"--readers 70000", "for --readers"},
      {"--readers 3x", "invalid value '3x' for --readers"},
      {"--readers", "option --readers needs a number"},
      {"--first-ip 127.0.0", "invalid address '127.0.0' for --first-ip: expected A.B.C.D"},
      {"--first-ip 255.255.255.255 --readers 2", "runs past 255.255.255.255"},
      {"--id X", "invalid value 'X' for --id: expected two characters"},
      {"--id XYZ", "for --id"},
      {"--version 256", "invalid value '256' for --version: expected a number 0-255"},
      {"--version -1", "for --version"},
      {"--ext-version ABCDEFGHIJKLMNOPQR", "at most 17 characters"},
      {"--config-ip 0.0.5", "for --config-ip"},
      {"--subnet-bits 300", "for --subnet-bits"},
      {"--gateway gw", "for --gateway"},
      {"--delay-ms 1e3", "for --delay-ms"},
      {"--misbehave short,bogus", "invalid mode 'bogus' for --misbehave"},
      {"--misbehave short,", "invalid mode '' for --misbehave"},
      {"--listen localhost", "for --listen"},
      {"--port 0", "invalid value '0' for --port: expected a number 1-65535"},
      {"--port 65536", "for --port"},
      {"--interface", "option --interface needs an interface name"},
      {"--interface ''", "invalid value '' for --interface: expected 1-15 characters"},
      {"--interface abcdefghijklmnop", "for --interface"},
      {"--interface-from 0", "invalid value '0' for --interface-from"},
      {"--mac 2", "invalid value '2' for --mac: expected N=MAC"},
      {"--mac 1=00-1A-2B", "for --mac"},
      {"--mac 4=00-1A-2B-00-00-00", "invalid reader number '4' for --mac: there are only 3"},
      {"--impostor 4", "invalid reader number '4' for --impostor"},
      {"--id-hex 9b4", "invalid value '9b4' for --id-hex: expected 4 hex digits"},
      {"--ext-version-hex ''", "for --ext-version-hex"},
      {"--set-replier 1.2.3", "invalid address '1.2.3' for --set-replier"},
      {"--frobnicate", "unknown option '--frobnicate'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = RunReadersim(c.arguments);
    // Usage errors exit with 2; the unknown interface further down exits with 1, which keeps the
    // two kinds of failure apart.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
  }
  // An interface that does not exist is no usage error, but it would leave
  // its readers silent: the program ends before it starts answering.
  const Outcome missing = RunReadersim("--interface qm9");
  EXPECT_EQ(missing.status, 1);
  // Compared whole, not searched: a start-up line printed before the error would fail here.
  EXPECT_EQ(missing.output, "readersim: no network interface is named 'qm9'\n");
  const Outcome help = RunReadersim("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage: readersim [OPTION]..."), std::string::npos);
}

// readersim as a child process whose standard output is read line by line.
class Child {
 public:
  explicit Child(const std::vector<std::string>& arguments) {
    // Built before the fork: the child of a threaded process only execs.
    std::vector<char*> argv = {const_cast<char*>(QM_READERSIM)};
    // The pointers borrow the caller's strings, which outlive the constructor. The forked child
    // has its own copy of that memory until execv replaces it.
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    // If the pipe fails, both members keep -1 and the destructor has nothing to kill or close.
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    // The child's standard output becomes the pipe; its standard error stays that of the test. If
    // execv fails, _exit ends the copy at once, without running the test program's exit handlers
    // or flushing its buffers a second time.
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execv(QM_READERSIM, argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    // With the parent's write end closed, the pipe reports end of file once the child is gone, so
    // Line() need not sit out its timeout.
    out_ = fds[0];
  }
  ~Child() {
    // Covers a test that stopped early on a failed assertion; after Terminate() pid_ is -1 and
    // this is skipped.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The next line of output, or nothing after 5 s (only when a test fails).
  std::optional<std::string> Line() {
    // Reads one byte at a time so nothing after the newline is taken from the pipe and lost to the
    // next call. The 5 s apply to each byte, and an unfinished last line is dropped.
    std::string line;
    for (;;) {
      pollfd fd{out_, POLLIN, 0};
      if (::poll(&fd, 1, 5000) != 1) return std::nullopt;
      char c;
      if (::read(out_, &c, 1) != 1) return std::nullopt;
      if (c == '\n') return line;
      line.push_back(c);
    }
  }

  // Sends SIGTERM and returns the exit status.
  int Terminate() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The child has been reaped and its number may be reused, so the destructor must not signal
    // it. out_ stays open, which lets Line() still read what the child printed while stopping.
    pid_ = -1;
    // A child killed by the signal itself gives -1; 0 therefore means that the program caught
    // SIGTERM and exited on its own.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST(ReadersimProgram, AnswersPrintsWhatItReceivesAndStopsOnSigterm) {
  QM_REQUIRE_PRIVATE_NETNS();
  LoopbackSocket tool("127.0.0.1", LocalPort);
  ASSERT_TRUE(tool.Ok());
  Child child({"--readers", "2", "--first-ip", "127.0.0.40", "--id", "AB", "--verbose"});
  // Also holds back the first query until the program says it is listening; a datagram sent
  // earlier could be lost.
  EXPECT_EQ(child.Line(),
            "readersim: 2 readers at 127.0.0.40 to 127.0.0.41, listening on "
            "0.0.0.0:30718");

  const std::vector<std::uint8_t> query = {0, 1, 0, 0xF6};
  ASSERT_EQ(tool.Send(query, kBroadcastAddress), 0);
  EXPECT_EQ(child.Line(), "RX from 127.0.0.1:30719 to 255.255.255.255 000100f6");
  auto replies = tool.ReceiveMany(2);
  ASSERT_EQ(replies.size(), 2u);
  // The two replies may come in either order, so each is checked against both addresses.
  for (const auto& reply : replies) {
    EXPECT_TRUE(reply.from == "127.0.0.40" || reply.from == "127.0.0.41") << reply.from;
    ASSERT_EQ(reply.bytes.size(), 30u);
    EXPECT_EQ(reply.bytes[8], 'A');
    EXPECT_EQ(reply.bytes[9], 'B');
  }

  const auto request = BuildIpSetupRequest({127, 0, 0, 50}, 0, 2);
  ASSERT_EQ(tool.Send(request, kBroadcastAddress), 0);
  auto rx = child.Line();
  ASSERT_TRUE(rx);
  EXPECT_EQ(rx->rfind("RX from 127.0.0.1:30719 to 255.255.255.255 000000fc", 0), 0u);
  EXPECT_EQ(child.Line(),
            "SET 127.0.0.41 (02-51-4D-00-00-02) applied IpSetupRequest: address 127.0.0.50, "
            "0 subnet bits, gateway 0.0.0.0; answers from 127.0.0.50");
  auto reply = tool.Receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->bytes, (std::vector<std::uint8_t>{0, 0, 0, 0xFB}));

  EXPECT_EQ(child.Terminate(), 0);
  // Being the next unread line, it also shows that nothing else was printed after the SET line.
  EXPECT_EQ(child.Line(), "readersim: stopped (SIGTERM)");
}

// --interface keeps the readers from --interface-from on to broadcasts that
// came in on that interface; the ones before and a unicast still answer.
TEST(ReadersimProgram, KeepsReadersToAnInterface) {
  QM_REQUIRE_PRIVATE_NETNS();
  // Made before the child starts, because readersim exits when the named interface does not exist.
  VethAdapter veth;
  ASSERT_EQ(veth.Error(), "") << "the second adapter could not be made in the namespace";
  LoopbackSocket tool("127.0.0.1", LocalPort);
  ASSERT_TRUE(tool.Ok());
  Child child({"--readers", "2", "--first-ip", "127.0.0.60", "--interface", VethAdapter::kName,
               "--interface-from", "2"});
  EXPECT_EQ(child.Line(),
            "readersim: 2 readers at 127.0.0.60 to 127.0.0.61, listening on 0.0.0.0:30718");

  // Replies leave in the order of the requests: every firmware reply to the
  // broadcast is in before the extended version reply to the unicast.
  ASSERT_EQ(tool.Send(std::vector<std::uint8_t>{0, 1, 0, 0xF6}, kBroadcastAddress), 0);
  ASSERT_EQ(tool.Send(std::vector<std::uint8_t>{0, 0, 0, 0xF4}, "127.0.0.61"), 0);
  std::vector<std::string> firmwareFrom;
  std::optional<Datagram> reply;
  // Collects firmware replies (type F7) until another type arrives. That reply stays in the
  // variable for the checks below; on a timeout it is empty and ASSERT_TRUE fails.
  while ((reply = tool.Receive()) && reply->bytes.size() > 3 && reply->bytes[3] == 0xF7) {
    firmwareFrom.push_back(reply->from);
  }
  EXPECT_EQ(firmwareFrom, std::vector<std::string>{"127.0.0.60"});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->bytes.size(), 33u);
  // The reader that kept silent on the broadcast answers here, so its silence came from the
  // interface rule and not from a reader that was not running.
  EXPECT_EQ(reply->from, "127.0.0.61");
  EXPECT_EQ(child.Terminate(), 0);
}

}  // namespace
}  // namespace qm::test
