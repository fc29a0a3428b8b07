// quillmere-cli: the command line on the same reader service as the window.
// Tests link this library and call RunCli with short waits; the program's
// main passes the real terminal.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/reader_service.h"

namespace qm::cli {

inline constexpr int kExitOk = 0;          // every reader ended as asked (changed or unchanged)
inline constexpr int kExitNotTaken = 1;    // a reader answered with other values than it was sent, or its change is not confirmed
inline constexpr int kExitUsage = 2;       // bad usage, a bad plan, or a refused change
inline constexpr int kExitNetwork = 3;     // no such adapter, socket or bind failure
inline constexpr int kExitNotFound = 4;    // a reader asked for did not answer, or not completely
inline constexpr int kExitOutput = 5;      // standard output could not be written
inline constexpr int kExitInterrupted = 130;

inline constexpr const char* kProgram = "quillmere-cli";

// The exit statuses as every --help ends with them.
extern const char* const kExitStatusTable;

// What the program knows about the terminal it runs on.
struct Terminal {
  bool stderrIsTerminal = false;  // progress lines go to standard error
  bool stdinIsTerminal = false;   // set may ask before it changes a reader
  std::istream* input = nullptr;  // where the answer to that question comes from
  int interruptFd = -1;           // readable once the user interrupted (SIGINT, SIGTERM)
  bool stdoutClosed = false;      // descriptor 1 was closed when the program started
};

// Runs one command line (the arguments after the program name): results on
// out, messages and progress on err. Returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const ExchangeTiming& timing = {}, const Terminal& terminal = {});

}  // namespace qm::cli
