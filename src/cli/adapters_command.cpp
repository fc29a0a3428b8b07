// "adapters": the network adapters as the window lists them.
#include "cli/commands.h"
#include "cli/format.h"
#include "cli/session.h"

namespace qm::cli {

// The option list is empty although Execute asks for --json, so that option has to be known to the
// parser without being declared here.
AdaptersCommand::AdaptersCommand()
    : Command("adapters", "list the network adapters, their state and IPv4 addresses",
              "adapters [-j] [-q] [--log FILE] [--trace]",
              "Lists every network interface with its kind, its first IPv4 address (0.0.0.0\n"
              "when it has none), whether that address came from DHCP, whether the\n"
              "interface is up (up and its link running) or down, and every IPv4 address\n"
              "it has as ADDRESS/PREFIX. Give the name or any of its addresses to the\n"
              "other commands' --adapter. Without --adapter they search every adapter\n"
              "with an IPv4 address except loopback, which is searched only when named.\n",
              {}) {}

// One adapter list feeds both output forms, and both take name, kind, state and addresses from the
// same helpers, so a change in a helper shows in the JSON and in the table.
int AdaptersCommand::Execute(const Arguments& args, Session& session) {
  const auto adapters = session.FindAdapters();
  // Only a missing list is a failure. An empty one goes on and prints "[]" or the heading row
  // alone, with kExitOk.
  if (!adapters) return session.Interrupted() ? kExitInterrupted : kExitNetwork;
  if (args.Has("--json")) {
    std::string json = adapters->empty() ? "[" : "[\n";
    for (std::size_t i = 0; i < adapters->size(); ++i) {
      const AdapterInfo& a = (*adapters)[i];
      std::string addresses;
      for (const Ipv4Address& address : AdapterAddresses(a)) {
        // The comma goes before every address but the first, which is recognised by the text still
        // being empty.
        addresses += (addresses.empty() ? "" : ",") + JsonString(AddressWithPrefix(address));
      }
      // The last object closes without a comma: of three adapters, the first two end in "},\n" and
      // the third in "}\n".
      json += "{\"name\":" + JsonString(AdapterName(a)) +
              ",\"kind\":" + JsonString(AdapterKind(a)) +
              ",\"description\":" + JsonString(a.Description) +
              ",\"address\":" + JsonString(a.Address) +
              ",\"dhcp\":" + (a.DhcpEnabled ? "true" : "false") +
              ",\"state\":" + JsonString(AdapterState(a)) +
              ",\"loopback\":" + (a.Loopback ? "true" : "false") +
              ",\"addresses\":[" + addresses + "]" +
              (i + 1 < adapters->size() ? "},\n" : "}\n");
    }
    session.console.Out(json + "]\n");
    return kExitOk;
  }
  std::vector<std::vector<std::string>> rows = {
      {"NAME", "KIND", "ADDRESS", "DHCP", "STATE", "ADDRESSES"}};
  for (const AdapterInfo& a : *adapters) {
    const std::string kind = AdapterKind(a);
    std::string addresses;
    for (const Ipv4Address& address : AdapterAddresses(a)) {
      addresses += (addresses.empty() ? "" : ",") + AddressWithPrefix(address);
    }
    // An empty kind or address list becomes "-" so that no cell is blank; the JSON form keeps them
    // empty.
    rows.push_back({AdapterName(a), kind.empty() ? "-" : kind, a.Address,
                    a.DhcpEnabled ? "yes" : "no", AdapterState(a),
                    addresses.empty() ? "-" : addresses});
  }
  session.console.Out(Table(rows));
  return kExitOk;
}

}  // namespace qm::cli
