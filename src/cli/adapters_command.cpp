// "adapters": the network adapters as the window lists them.
#include "cli/commands.h"
#include "cli/format.h"
#include "cli/session.h"

namespace qm::cli {

AdaptersCommand::AdaptersCommand()
    : Command("adapters", "list the network adapters and their IPv4 addresses",
              "adapters [-j] [--log FILE]",
              "Lists every network interface with its kind, its first IPv4 address (0.0.0.0\n"
              "when it has none) and whether that address came from DHCP. Give the name or\n"
              "the address to the other commands' --adapter.\n",
              {}) {}

int AdaptersCommand::Execute(const Arguments& args, Session& session) {
  const auto adapters = session.FindAdapters();
  if (!adapters) return session.Interrupted() ? kExitInterrupted : kExitNetwork;
  if (args.Has("--json")) {
    std::string json = adapters->empty() ? "[" : "[\n";
    for (std::size_t i = 0; i < adapters->size(); ++i) {
      const AdapterInfo& a = (*adapters)[i];
      json += "{\"name\":" + JsonString(AdapterName(a)) +
              ",\"kind\":" + JsonString(AdapterKind(a)) +
              ",\"description\":" + JsonString(a.Description) +
              ",\"address\":" + JsonString(a.Address) +
              ",\"dhcp\":" + (a.DhcpEnabled ? "true" : "false") +
              (i + 1 < adapters->size() ? "},\n" : "}\n");
    }
    session.console.Out(json + "]\n");
    return kExitOk;
  }
  std::vector<std::vector<std::string>> rows = {{"NAME", "KIND", "ADDRESS", "DHCP"}};
  for (const AdapterInfo& a : *adapters) {
    const std::string kind = AdapterKind(a);
    rows.push_back(
        {AdapterName(a), kind.empty() ? "-" : kind, a.Address, a.DhcpEnabled ? "yes" : "no"});
  }
  session.console.Out(Table(rows));
  return kExitOk;
}

}  // namespace qm::cli
