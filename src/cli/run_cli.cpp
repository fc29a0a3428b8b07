/*
 * Turns the arguments into one command's run and that run's end into the process's exit status.
 * RunCli builds the Console and lets RunCommandLine do the work, then settles what is known only
 * afterwards: an error document for JSON callers when nothing reached standard output, and a
 * failed write to standard output, which replaces the command's own status. RunCommandLine answers
 * help and version itself and otherwise looks the first argument up in the list from AllCommands,
 * the same list the help text is built from.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/format.h"


namespace qm::cli {
namespace {

std::string MainHelp() {
  std::string text = std::string("Usage: ") + kProgram +
                     " COMMAND [OPTION]...\n"
                     "Finds the Ethernet RFID readers on a local network over UDP, shows each\n"
                     "reader's identity, firmware, MAC address and network configuration, and\n"
                     "changes that configuration.\n\nCommands:\n";
  for (const auto& command : AllCommands()) {
    std::string name(command->Name());
    // Pads the name so the summaries line up: "set" gets seven spaces. resize also cuts, so a
    // command name has to stay under ten characters to keep a gap before its summary.
    name.resize(10, ' ');
    text += "  " + name + std::string(command->Summary()) + "\n";
  }
  text +=
      std::string("\nEvery command takes -j/--json (one JSON document on standard output, also\n") +
      "on failure), -q/--quiet (no progress lines), --log FILE (append every datagram\n"
      "to FILE), --trace (the developer's trace lines on standard error), --version\n"
      "and --help.\n"
      "Without --adapter (or with --adapter all) every adapter with an IPv4 address\n"
      "is searched at the same time, except loopback, which --adapter lo searches.\n"
      "Replies arrive on UDP port 30719: 'firewall-cmd --add-service=quillmere' or\n"
      "'ufw allow quillmere' lets them through a firewall.\n'" +
      kProgram + " COMMAND --help' describes a command.\n\n" +
      "  --version  print the version and exit\n"
      "  --help     print this help and exit\n" + kExitStatusTable;
  return text;
}

}  // namespace

// Builds new command objects on each call, in the order the help lists them. A command added here
// appears in the help and can be run, with no second table to keep in step.
std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(std::make_unique<AdaptersCommand>());
  commands.push_back(std::make_unique<DiscoverCommand>());
  commands.push_back(std::make_unique<SetCommand>());
  commands.push_back(std::make_unique<ApplyCommand>());
  return commands;
}

namespace {

int RunCommandLine(const std::vector<std::string>& args, Console& console,
                   const ExchangeTiming& timing, const Terminal& terminal);

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const ExchangeTiming& timing, const Terminal& terminal) {
  Console console(out, err, terminal.stderrIsTerminal, terminal.stdoutClosed);
  int status = RunCommandLine(args, console, timing, terminal);
  // Looks at the raw arguments, so a failure before any command ran, such as an unknown command,
  // still gives a JSON caller a document. If something was already written, a second document
  // would spoil the output, so none is added.
  if (status != kExitOk && Command::WantsJson(args) && !console.WroteOut()) {
    console.Out(ErrorJson(status, console.Errors()));
  }
  // Read after the error document above, so that a failure to write that document counts too.
  const int error = console.OutError();
  // A reader that stopped reading (| head) wanted no more: no message.
  if (error == 0 || error == EPIPE) return status;
  console.Error(error == EBADF ? std::string("cannot write the results: standard output is closed")
                               : std::string("cannot write the results to standard output: ") +
                                     std::strerror(error));
  // Replaces even kExitOk: the command may have done its work, but its results did not arrive.
  return kExitOutput;
}

namespace {

int RunCommandLine(const std::vector<std::string>& args, Console& console,
                   const ExchangeTiming& timing, const Terminal& terminal) {
  // Returns the status as well as printing, so each caller can end with "return usage(...)".
  auto usage = [&](const std::string& message) {
    console.Err(std::string(kProgram) + ": " + message + "\nTry '" + kProgram +
                " --help' for more information.\n");
    return kExitUsage;
  };
  if (args.empty()) return usage("missing command");
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    console.Out(MainHelp());
    return kExitOk;
  }
  if (first == "--version") {
    console.Out(std::string(kProgram) + " " + QM_VERSION + "\n");
    return kExitOk;
  }
  auto commands = AllCommands();
  // The name must match exactly and come first: "-q discover" ends as unknown option '-q', because
  // options are read only after the command.
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const auto& c) { return c->Name() == first; });
  if (command == commands.end()) {
    return usage((first.starts_with("-") ? "unknown option '" : "unknown command '") +
                 Shown(first) + "'");
  }
  // The command gets the arguments without its own name. args is known not to be empty here, so
  // begin() + 1 is valid.
  return (*command)->Run(std::vector<std::string>(args.begin() + 1, args.end()), console, timing,
                         terminal);
}

}  // namespace

}  // namespace qm::cli
