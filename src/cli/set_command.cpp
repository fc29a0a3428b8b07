// "set": one reader's new configuration, with the window's validation and
// address checks, sent and checked by the reader service.
#include <span>
#include <tuple>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/format.h"
#include "cli/session.h"
#include "base/text.h"

namespace qm::cli {

SetCommand::SetCommand()
    : Command(
          "set", "change one reader's network configuration",
          "set [-a NAME|ADDRESS|all]... (--mac MAC | --reader ADDRESS) [--ip ADDRESS]\n"
          "       [--gateway ADDRESS | --clear-gateway] [--subnet-bits N]\n"
          "       [--autoip | --no-autoip] [--dhcp | --no-dhcp] [--bootp | --no-bootp]\n"
          "       [--range A.B.C.D/N|FIRST-LAST|ADDRESS]... [--rate N] [--no-broadcast]\n"
          "       [--yes] [--force] [-j] [-q] [--log FILE] [--trace]",
          "Finds the readers, then sends the reader of that MAC address (or that address)\n"
          "its new configuration, exactly as the window's Set Network Configuration does:\n"
          "the same checks (each error naming the option and its value), and the same\n"
          "request. With only a new address or automatic modes (the reader's address\n"
          "field holds either) the request is broadcast and keyed on the reader's MAC\n"
          "address, so it reaches a reader on a wrong subnet too; with a gateway,\n"
          "--clear-gateway or subnet bits it is sent to the reader's address. It goes out\n"
          "on the adapter the reader answered on. The readers are then searched again,\n"
          "until the reader answers with the new values (within one full search's time),\n"
          "and the change counts as done only then.\n"
          "\n"
          "With --mac the search ends one query round after that reader has answered\n"
          "(so that a second host claiming its MAC is seen). A reader that\n"
          "already holds what would be sent is sent nothing and reported unchanged. The\n"
          "outcome is one of changed, unchanged, not-taken (with the fields that differ),\n"
          "not-found and refused.\n"
          "\n"
          "Values not given are kept, taken from the reader's reported configuration.\n"
          "Each automatic mode is turned on (--autoip, --dhcp, --bootp) or off\n"
          "(--no-autoip, --no-dhcp, --no-bootp), and a mode not named stays as it is.\n"
          "--ip gives a static address, which turns every mode not named off (the\n"
          "reader holds either a static address or its modes); without --ip the\n"
          "address is kept: the modes as they end, or, with every mode off, the\n"
          "reader's static address. So --gateway alone sends the reader's address and\n"
          "modes as they are with the new gateway, and a change of modes alone is an\n"
          "address alone: broadcast, with the mode address 0.0.M.0 of the modes the\n"
          "reader ends with. A request sent to the reader's address carries subnet bits\n"
          "and gateway both, so the ones not given are kept too. A reader that sent no\n"
          "configuration cannot take a change that needs a kept value. Only\n"
          "--clear-gateway clears the gateway.\n"
          "\n"
          "A change that could strand the reader is refused unless --force is given: an\n"
          "address no host can have (255.255.255.255, multicast 224.0.0.0/4, reserved\n"
          "240.0.0.0/4, or 0.0.0.0/8, which the reader reads as automatic modes), the\n"
          "network or broadcast address of its subnet (subnet bits 8-31), a gateway\n"
          "outside the subnet or equal to the address, and an address another reader\n"
          "found uses. Loopback addresses are allowed. So is a change that leaves DHCP\n"
          "or BootP on without AutoIP: if they fail, the reader takes no address that\n"
          "a search can find.\n"
          "\n"
          "On a terminal the command shows the reader's configuration and the one to be\n"
          "sent, and asks before it sends; without a terminal it sends only with --yes.\n",
          {{"--adapter", "NAME|ADDRESS|all",
            "search on this adapter, by name or any of its IPv4 addresses (repeatable); all, or "
            "none given: every adapter with an IPv4 address but loopback",
            'a', true},
           {"--mac", "MAC", "the reader with this MAC address (00-1A-2B-3C-4D-5E or 00:1a:...)"},
           {"--reader", "ADDRESS", "the reader that answers from this address"},
           {"--ip", "ADDRESS", "the new static address"},
           {"--gateway", "ADDRESS", "the new gateway"},
           {"--clear-gateway", "", "set the gateway to 0.0.0.0"},
           {"--subnet-bits", "N", "the number of subnet bits: 0 (the address class's) or 8-32"},
           {"--autoip", "", "turn AutoIP on: the reader takes an AutoIP address (no --ip)"},
           {"--no-autoip", "", "turn AutoIP off"},
           {"--dhcp", "", "turn DHCP on: the reader asks DHCP for its address (no --ip)"},
           {"--no-dhcp", "", "turn DHCP off"},
           {"--bootp", "", "turn BootP on: the reader asks BootP for its address (no --ip)"},
           {"--no-bootp", "", "turn BootP off"},
           {"--yes", "", "do not ask before sending"},
           {"--force", "",
            "send a change the checks question (an address that would strand the reader or "
            "that another reader uses, DHCP or BootP on without AutoIP)"},
           kRangeOption, kRateOption, kNoBroadcastOption}) {}

int SetCommand::Check(const Arguments& args, Console& console, const Terminal& terminal) {
  if (const int status = ReadRangeOptions(args, console, ranges_); status != kExitOk) return status;
  if (args.Has("--mac") == args.Has("--reader")) {
    return UsageError(console, "give either --mac or --reader");
  }
  if (args.Has("--mac")) {
    const auto mac = CanonicalMac(args.Value("--mac"));
    if (!mac) {
      return UsageError(console, NotAMac("--mac", args.Value("--mac")));
    }
    mac_ = *mac;
  }
  wanted_ = {};
  wanted_.ip = args.Value("--ip");
  wanted_.gateway = args.Value("--gateway");
  wanted_.subnetBits = args.Value("--subnet-bits");
  wanted_.clearGateway = args.Has("--clear-gateway");
  for (const auto& [on, off, mode] :
       {std::tuple{"--autoip", "--no-autoip", &wanted_.autoIp},
        std::tuple{"--dhcp", "--no-dhcp", &wanted_.dhcp},
        std::tuple{"--bootp", "--no-bootp", &wanted_.bootP}}) {
    if (args.Has(on) && args.Has(off)) {
      return UsageError(console, std::string(on) + " and " + off + " exclude each other");
    }
    if (args.Has(on) || args.Has(off)) *mode = args.Has(on);
  }
  if (wanted_.AsksNothing()) {
    return UsageError(console,
                      "nothing to change: give --ip, --gateway, --clear-gateway, --subnet-bits, "
                      "or a mode (--autoip, --dhcp, --bootp, or their --no- forms)");
  }
  if (const auto problems = CheckWantedFields(wanted_, kOptionNames); !problems.empty()) {
    return UsageErrors(console, problems);
  }
  const bool canAsk = terminal.stdinIsTerminal && terminal.stderrIsTerminal && terminal.input;
  if (!args.Has("--yes") && !canAsk) {
    return UsageError(console, "standard input is not a terminal: give --yes to send the change");
  }
  return kExitOk;
}

bool SetCommand::Confirmed(Session& session, const NewNetworkParameters& params) {
  const DeviceEntry& reader = params.TargetDevice;
  session.console.Err("Reader " + reader.MacText + " at " + reader.SenderIpText +
                      " now: " + ConfigurationText(reader) + "\nTo be sent: " +
                      SentText(params) + "\n");
  session.console.Err("Change reader " + reader.MacText + " at " + reader.SenderIpText + " to " +
                      Shown(RequestedText(params)) + "? [y/N] ");
  std::string answer;
  if (!std::getline(*session.terminal.input, answer)) return false;
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

int SetCommand::Execute(const Arguments& args, Session& session) {
  if (const int status = session.UseAdapters(args.Values("--adapter"), ranges_); status != kExitOk) {
    return status;
  }
  Expectation expected;
  if (!mac_.empty()) expected.macs = {mac_};
  if (const int status = session.Discover(expected); status != kExitOk) return status;

  const bool json = args.Has("--json");
  ReaderReport report;
  report.mac = mac_;
  auto finish = [&](int status) {
    if (json) session.console.SetJsonRecords("results", ReportsJson({report}));
    return status;
  };
  const std::vector<FoundReader>& readers = session.Readers();
  const FoundReader* found = nullptr;
  std::vector<std::string> atAddress;  // MACs of the readers at --reader
  for (const FoundReader& r : readers) {
    const bool match = mac_.empty() ? r.entry.SenderIpText == args.Value("--reader")
                                    : r.entry.MacText == mac_;
    // Seen on two adapters: the first one it answered on carries the change.
    if (!match || (found != nullptr && r.adapter != found->adapter)) continue;
    if (found == nullptr) found = &r;
    atAddress.push_back(r.entry.MacText);
  }
  if (found == nullptr) {
    session.console.Error(mac_.empty() ? "no reader answered from " + Shown(args.Value("--reader"))
                                       : "no reader with MAC address " + mac_ + " answered");
    if (readers.empty()) PrintFirewallHint(session.console);
    report.outcome = "not-found";
    report.detail = "no such reader answered";
    return finish(kExitNotFound);
  }
  if (mac_.empty() && atAddress.size() > 1) {
    std::string macs;
    for (const std::string& mac : atAddress) macs += (macs.empty() ? "" : ", ") + mac;
    session.console.Error(std::to_string(atAddress.size()) + " readers answer from " +
                          Shown(args.Value("--reader")) + " (" + macs + "): name one with --mac");
    return kExitUsage;
  }
  const DeviceEntry& reader = found->entry;
  const ChosenAdapter& adapter = session.Adapters().at(found->adapter);
  report.mac = reader.MacText;
  report.adapter = adapter.name;
  report.before = reader;
  auto refused = [&](const std::string& message) {
    session.console.Error(message);
    report.outcome = "refused";
    report.detail = message;
    return finish(kExitUsage);
  };
  NewParameterFields fields;
  if (const auto reason = ResolveFields(wanted_, reader, kOptionNames, fields)) {
    return refused(*reason);
  }
  NewNetworkParameters params;
  if (const int failure = Validate(adapter.address, reader, fields, params)) {
    return refused(ValidationFailureMessage(failure).text);
  }
  // A request that could reach another reader is refused, --force or not.
  const Neighbourhood neighbourhood(readers);
  std::vector<DeviceEntry> scratch;
  if (const auto refusal = ChangeRefusal(params, neighbourhood.Of(*found, scratch))) {
    return refused(*refusal);
  }
  bool gatewayKept = false;
  if (const auto reason = KeepReaderValues(fields, reader, gatewayKept)) {
    return refused(*reason + ": give --subnet-bits, and --gateway or --clear-gateway");
  }
  // Again with the kept values: the request carries them.
  if (const int failure = Validate(adapter.address, reader, fields, params)) {
    return refused(ValidationFailureMessage(failure).text);
  }
  report.params = params;
  const std::string who = reader.MacText + " (" + reader.SenderIpText + ")";
  if (HoldsAlready(params, reader)) {
    report.outcome = "unchanged";
    report.detail = ConfigurationText(reader);
    report.after = reader;
    if (!json) session.console.Out(who + ": unchanged: " + report.detail + "\n");
    return finish(kExitOk);
  }

  std::vector<std::string> questions;
  for (const AddressQuestion& question :
       Questions(params, gatewayKept, neighbourhood.OnAdapter(found->adapter))) {
    questions.push_back(question.text);
  }
  if (const auto question = ModeQuestion(fields)) questions.push_back(*question);
  const bool force = args.Has("--force");
  for (const std::string& question : questions) {
    session.console.Error((force ? "warning: " : "") + question);
  }
  if (!questions.empty() && !force) {
    report.outcome = "refused";
    report.detail = questions.front();
    session.console.Error("nothing was sent: give --force to send it anyway");
    return finish(kExitUsage);
  }
  if (!args.Has("--yes") && !Confirmed(session, params)) {
    if (session.Interrupted()) return kExitInterrupted;
    session.console.Error("nothing was sent");
    report.outcome = "refused";
    report.detail = "not confirmed";
    return finish(kExitUsage);
  }

  if (session.Interrupted()) return kExitInterrupted;
  const AdapterRequest request{found->adapter, params};
  const ChangeResult result = session.ChangeReaders(std::span(&request, 1));
  if (result.stopped || session.Interrupted()) {
    if (result.sent > 0) {
      session.ReportInterrupted("interrupted after the request to reader " + reader.MacText +
                                " (" + reader.SenderIpText +
                                ") was sent: its state is unknown until the next discover");
    }
    return kExitInterrupted;
  }
  if (result.error || result.outcomes.empty()) return kExitNetwork;

  const ChangeOutcome& outcome = result.outcomes.front();
  if (outcome.status == ChangeOutcome::Status::SendFailed) {
    report.outcome = "not-sent";
    report.detail = outcome.detail;
    session.console.Error("the request to reader " + who + " was not sent: " + outcome.sendFailure);
    return finish(kExitNetwork);
  }
  report.after = outcome.now;
  if (outcome.status != ChangeOutcome::Status::Taken || !outcome.now) {
    report.outcome = "not-taken";
    report.detail = outcome.detail;
    if (outcome.now) report.differs = Differences(params, *outcome.now);
    std::string differs;
    for (const std::string& field : report.differs) differs += (differs.empty() ? "" : ", ") + field;
    session.console.Error("reader " + who + " did not take the change: " + outcome.detail +
                          (differs.empty() ? std::string() : " (differs: " + differs + ")"));
    return finish(kExitNotTaken);
  }
  report.outcome = "changed";
  report.detail = outcome.detail;
  if (outcome.now->SenderIpText != reader.SenderIpText && !outcome.shared) {
    report.detail += "; answers from " + outcome.now->SenderIpText;
  }
  if (!json) session.console.Out(who + ": changed: " + report.detail + "\n");
  return finish(kExitOk);
}

}  // namespace qm::cli
