#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <fcntl.h>
#include <malloc.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
  // Results written to a closed descriptor would be lost without a word:
  // noted before /dev/null takes its place.
  const bool stdoutClosed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
  qm::OpenClosedStandardStreams();
  // A closed pipe on either output loses text; it never ends the program.
  ::signal(SIGPIPE, SIG_IGN);
  // Large blocks (a /16 of readers is tens of megabytes) straight from the
  // system and back to it when freed, rather than kept in the heap after a
  // search: glibc would otherwise raise this threshold after the first free
  // and keep every later copy.
  ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);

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
  terminal.stdoutClosed = stdoutClosed;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int status = qm::cli::RunCli(args, std::cout, std::cerr, qm::ExchangeTiming{}, terminal);
  // What the last flush left to the kernel can still fail on close (a full
  // disk over NFS); a closed pipe is a reader that wanted no more.
  errno = 0;
  if (!stdoutClosed && status != qm::cli::kExitOutput && std::fclose(stdout) != 0 &&
      errno != EPIPE) {
    std::cerr << "quillmere-cli: cannot write the results to standard output: "
              << std::strerror(errno) << std::endl;
    status = qm::cli::kExitOutput;
  }
  return status;
}
