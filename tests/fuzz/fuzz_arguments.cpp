// libFuzzer target: the command line's arguments, as far as they are read
// before anything is opened. The first byte picks the command, the rest are
// its arguments separated by zero bytes. Every outcome is to run, to have
// printed the help or the version, or a usage error with a printable message; nothing is
// ever opened (apply's plan file is not read here: the plan reader has its
// own target).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command.h"
#include "cli/console.h"
#include "fuzz_checks.h"

namespace {

std::ostringstream g_out;
std::ostringstream g_err;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qm::cli;
  static const std::vector<std::unique_ptr<Command>> commands = AllCommands();
  static Console console(g_out, g_err, false);
  if (size == 0) return 0;
  Command& command = *commands[data[0] % commands.size()];

  std::vector<std::string> args;
  std::string arg;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg.push_back(static_cast<char>(data[i]));
    }
  }
  if (size > 1) args.push_back(arg);

  g_out.str({});
  g_err.str({});
  Arguments parsed;
  std::optional<int> status = command.ParseOptions(args, console, parsed);
  if (!status && command.Name() != "apply") {
    // No terminal: set refuses without --yes instead of asking.
    Arguments again;
    status = command.Prepare(args, console, Terminal{}, again);
  }
  if (status) {
    QM_FUZZ_CHECK(*status == kExitOk || *status == kExitUsage);
    // Done at once: the help, or the version.
    if (*status == kExitOk) {
      QM_FUZZ_CHECK(g_out.str().starts_with("Usage: ") ||
                    g_out.str().starts_with("quillmere-cli "));
    }
    if (*status == kExitUsage) QM_FUZZ_CHECK(!g_err.str().empty());
  }
  const std::string err = g_err.str();
  QM_FUZZ_CHECK(qm::fuzz::IsUtf8(err));
  // Whatever the user typed is shown printable: no control character but
  // the line ends.
  for (const char c : err) {
    QM_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\n');
  }
  return 0;
}
