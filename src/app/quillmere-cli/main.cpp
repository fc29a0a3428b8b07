#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <iostream>

#include "cli/cli.h"
#include "base/std_streams.h"

namespace {

int g_interrupt = -1;

// Only a write: the run's watcher turns it into a stop request for the service.
void OnInterrupt(int signal) {
  const int saved = errno;
  // A second interrupt ends the program at once.
  ::signal(signal, SIG_DFL);
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(g_interrupt, &one, sizeof one);
  errno = saved;
}

}  // namespace

int main(int argc, char** argv) {
  qm::OpenClosedStandardStreams();
  // A closed pipe on either output loses text; it never ends the program.
  ::signal(SIGPIPE, SIG_IGN);

  g_interrupt = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (g_interrupt >= 0) {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
  }

  qm::cli::Terminal terminal;
  terminal.stderrIsTerminal = ::isatty(STDERR_FILENO) == 1;
  terminal.stdinIsTerminal = ::isatty(STDIN_FILENO) == 1;
  terminal.input = &std::cin;
  terminal.interruptFd = g_interrupt;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return qm::cli::RunCli(args, std::cout, std::cerr, qm::ExchangeTiming{}, terminal);
}
