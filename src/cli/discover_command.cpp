// "discover": the window's reader search, printed.
#include "cli/commands.h"
#include "cli/format.h"
#include "cli/session.h"

namespace qm::cli {

DiscoverCommand::DiscoverCommand()
    : Command("discover", "find the readers reachable through an adapter",
              "discover --adapter NAME|ADDRESS [--json | --csv] [--log FILE]",
              "Broadcasts the firmware query ten times (about five seconds), then asks the\n"
              "readers that answered for their extended version and their configuration,\n"
              "and prints one record per reader: address, ID, firmware version, extended\n"
              "version, MAC address and configuration (configured address, gateway, subnet\n"
              "bits and the AutoIP, DHCP and BootP modes; empty or null when the reader\n"
              "sent none). Unanswered queries are repeated within their waits; a reader\n"
              "that still sent no extended version or configuration is printed without\n"
              "it, standard error says how many, and the exit status is 4.\n",
              {{"--adapter", "NAME|ADDRESS", "the adapter that faces the readers (required)"},
               {"--json", "", "print a JSON array"},
               {"--csv", "", "print CSV with a header line"}}) {}

int DiscoverCommand::Check(const Arguments& args, Console& console, const Terminal&) {
  if (!args.Has("--adapter")) return UsageError(console, "--adapter is required");
  if (args.Has("--json") && args.Has("--csv")) {
    return UsageError(console, "--json and --csv exclude each other");
  }
  return kExitOk;
}

int DiscoverCommand::Execute(const Arguments& args, Session& session) {
  if (const int status = session.UseAdapter(args.Value("--adapter")); status != kExitOk) {
    return status;
  }
  if (const int status = session.Discover(); status != kExitOk) return status;
  const std::vector<DeviceEntry> readers = session.Readers();
  if (args.Has("--json")) {
    session.console.Out(ReadersJson(readers));
  } else if (args.Has("--csv")) {
    session.console.Out(ReadersCsv(readers));
  } else if (readers.empty()) {
    session.console.Error("no reader answered");
  } else {
    session.console.Out(ReadersTable(readers));
  }
  // The records are printed either way; a script learns that some are
  // partial from the status, a person from standard error.
  if (const std::string& incomplete = session.Incomplete(); !incomplete.empty()) {
    session.console.Error(incomplete);
    return kExitIncomplete;
  }
  return kExitOk;
}

}  // namespace qm::cli
