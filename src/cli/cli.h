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

inline constexpr int kExitOk = 0;
inline constexpr int kExitNotChanged = 1;  // a reader did not answer or did not take the change
inline constexpr int kExitUsage = 2;       // bad usage, a bad plan, or a questioned change
inline constexpr int kExitNetwork = 3;     // no such adapter, socket or bind failure
inline constexpr int kExitIncomplete = 4;  // a reader sent no extended version or configuration
inline constexpr int kExitInterrupted = 130;

inline constexpr const char* kProgram = "quillmere-cli";

// What the program knows about the terminal it runs on.
struct Terminal {
  bool stderrIsTerminal = false;  // progress lines go to standard error
  bool stdinIsTerminal = false;   // set may ask before it changes a reader
  std::istream* input = nullptr;  // where the answer to that question comes from
  int interruptFd = -1;           // readable once the user interrupted (SIGINT, SIGTERM)
};

// Runs one command line (the arguments after the program name): results on
// out, messages and progress on err. Returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const ExchangeTiming& timing = {}, const Terminal& terminal = {});

}  // namespace qm::cli
