// "set": one reader's new configuration, with the window's validation and
// address checks, sent and checked by the reader service.
#include <optional>
#include <span>
#include <tuple>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/format.h"
#include "cli/session.h"
#include "base/text.h"

namespace qm::cli {

// Check and SetRun look options up by the spellings in the table at the end, and kOptionNames
// repeats some of them for the messages. A renamed option has to change in all of these places,
// and in the usage text.
SetCommand::SetCommand()
    : Command(
          "set", "change one reader's network configuration",
          "set [-a NAME|ADDRESS|all]... (--mac MAC | --reader ADDRESS) [--ip ADDRESS]\n"
          "       [--gateway ADDRESS | --clear-gateway] [--subnet-bits N]\n"
          "       [--autoip | --no-autoip] [--dhcp | --no-dhcp] [--bootp | --no-bootp]\n"
          "       [--range A.B.C.D/N|FIRST-LAST|ADDRESS]... [--rate N] [--no-broadcast]\n"
          "       [--yes] [--force] [-j] [-q] [--log FILE] [--trace]",
          "Finds the readers, then sends the reader of that MAC address (or that address)\n"
          "its new configuration, with the checks of the window's Set Network\n"
          "Configuration (each error naming the option and its value) and its two\n"
          "requests. With only a new address or automatic modes (the reader's address\n"
          "field holds either) the request is broadcast and keyed on the reader's MAC\n"
          "address (IpSetupRequest, the address alone), so it reaches a reader on a wrong\n"
          "subnet too; with a gateway, --clear-gateway or subnet bits it is sent to the\n"
          "reader's address (SetConfigurationRequest: address, subnet bits and gateway).\n"
          "For the same values given, set sends the bytes the window sends. They differ\n"
          "in the values not given: the window sends its fields as they stand (no\n"
          "address is an error, empty subnet bits are 0, the address class's mask, an\n"
          "empty gateway is 0.0.0.0, a mode not ticked is off, and it sends even what\n"
          "the reader holds already), while set keeps them as the reader reports them\n"
          "(see below). It goes out on the adapter the reader answered on. The readers\n"
          "are then searched again, until the reader answers with the new values (within\n"
          "one full search's time), and the change counts as done only then.\n"
          "\n"
          "With --mac the search ends one query round after that reader has answered\n"
          "(so that a second host claiming its MAC is seen). A reader that\n"
          "already holds what would be sent is sent nothing and reported unchanged. The\n"
          "outcome is one of changed, unchanged, not-taken (with the fields that differ),\n"
          "not-confirmed (its MAC answers from several addresses), not-found and refused.\n"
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

// Checks all that can be checked without a reader and leaves the result in ranges_, mac_ and
// wanted_, which Execute then uses. Each failure ends with a usage error, before any search or
// request.
int SetCommand::Check(const Arguments& args, Console& console, const Terminal& terminal) {
  if (const int status = ReadRangeOptions(args, console, ranges_); status != kExitOk) return status;
  // Equal means both were given or neither was, so one test covers both mistakes.
  if (args.Has("--mac") == args.Has("--reader")) {
    return UsageError(console, "give either --mac or --reader");
  }
  if (args.Has("--mac")) {
    // FindReader compares MAC addresses as text, so the option is put into the table's form first:
    // 00:1a:2b:3c:4d:5e becomes 00-1A-2B-3C-4D-5E. With --reader mac_ stays empty, and that is how
    // the later steps tell which option named the reader.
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
  // Each row pairs the two spellings of a mode with the field they set, so the three modes follow
  // one rule.
  for (const auto& [on, off, mode] :
       {std::tuple{"--autoip", "--no-autoip", &wanted_.autoIp},
        std::tuple{"--dhcp", "--no-dhcp", &wanted_.dhcp},
        std::tuple{"--bootp", "--no-bootp", &wanted_.bootP}}) {
    if (args.Has(on) && args.Has(off)) {
      return UsageError(console, std::string(on) + " and " + off + " exclude each other");
    }
    // A mode that neither option names is left unset, which is not the same as off: unset means
    // keep what the reader reports. Since the two exclude each other here, the on spelling alone
    // decides the value.
    if (args.Has(on) || args.Has(off)) *mode = args.Has(on);
  }
  // Comes after the modes are read, since a mode alone, even one turned off, is a change to ask
  // for.
  if (wanted_.AsksNothing()) {
    return UsageError(console,
                      "nothing to change: give --ip, --gateway, --clear-gateway, --subnet-bits, "
                      "or a mode (--autoip, --dhcp, --bootp, or their --no- forms)");
  }
  // All the problems are reported together, so several wrong values can be put right in one go.
  if (const auto problems = CheckWantedFields(wanted_, kOptionNames); !problems.empty()) {
    return UsageErrors(console, problems);
  }
  // The question goes to standard error and the answer comes from terminal.input, so all three are
  // needed. Confirmed reads through that pointer without a test of its own and relies on this one.
  const bool canAsk = terminal.stdinIsTerminal && terminal.stderrIsTerminal && terminal.input;
  // Refused now and not at the question, so a script without --yes does not sit through a search
  // first.
  if (!args.Has("--yes") && !canAsk) {
    return UsageError(console, "standard input is not a terminal: give --yes to send the change");
  }
  return kExitOk;
}

namespace {

// One run of set after its search: the reader it names, the decision, the
// request sent and what became of it, each a step of its own.
class SetRun {
 public:
  // args, session and mac are kept as references and must outlive the run. The report gets the MAC
  // at once, so that a not-found result can name it; with --reader it is empty until FindReader
  // fills it in.
  SetRun(const Arguments& args, Session& session, const std::string& mac)
      : args_(args), session_(session), mac_(mac), json_(args.Has("--json")) {
    report_.mac = mac;
  }

  // The reader named by --mac or --reader; nullptr when the run ends here.
  const FoundReader* FindReader();
  // The engine's decision, with the values not given kept.
  ChangeDecision Decide(const FoundReader& found, const WantedFields& wanted);
  // What the decision leaves to do: nullopt to send, or the exit status.
  std::optional<int> StopBefore(const ChangeDecision& decision);
  // Sends the request and reports what became of it.
  int Send(const FoundReader& found, const NewNetworkParameters& request);

  int status = kExitOk;  // when FindReader ends the run

 private:
  // The way out for each end that has an outcome to report: it stores the one-row report for JSON
  // and passes the status through. Ends without an outcome, such as an interruption or a network
  // error, return their status directly.
  int Finish(int code) {
    if (json_) session_.console.SetJsonRecords("results", ReportsJson({report_}));
    return code;
  }
  // Puts the same text on standard error and into the report, so both kinds of caller read the
  // same reason.
  int Refused(const std::string& message) {
    session_.console.Error(message);
    report_.outcome = "refused";
    report_.detail = message;
    return Finish(kExitUsage);
  }
  bool Confirmed(const NewNetworkParameters& params);
  std::string Who() const { return reader_.MacText + " (" + reader_.SenderIpText + ")"; }

  const Arguments& args_;
  Session& session_;
  const std::string& mac_;
  const bool json_;
  ReaderReport report_;
  DeviceEntry reader_;
  // Working space passed to Neighbourhood::Of. It is a member, so it lasts as long as the run and
  // not just for the call to Decide.
  std::vector<DeviceEntry> scratch_;
};

// Picks the first match in the session's list, which runs adapter by adapter, and collects further
// matches from that adapter only. With matches on adapters 0, 0 and 1, the first carries the
// change and atAddress holds two MACs.
const FoundReader* SetRun::FindReader() {
  const std::vector<FoundReader>& readers = session_.Readers();
  const FoundReader* found = nullptr;
  std::vector<std::string> atAddress;  // MACs of the readers at --reader
  for (const FoundReader& r : readers) {
    const bool match = mac_.empty() ? r.entry.SenderIpText == args_.Value("--reader")
                                    : r.entry.MacText == mac_;
    // Seen on two adapters: the first one it answered on carries the change.
    if (!match || (found != nullptr && r.adapter != found->adapter)) continue;
    if (found == nullptr) found = &r;
    atAddress.push_back(r.entry.MacText);
  }
  if (found == nullptr) {
    session_.console.Error(mac_.empty() ? "no reader answered from " + Shown(args_.Value("--reader"))
                                        : "no reader with MAC address " + mac_ + " answered");
    // Printed only when no reader at all was heard. If others answered, replies do get through,
    // and the firewall is not the likely cause.
    if (readers.empty()) PrintFirewallHint(session_.console);
    report_.outcome = "not-found";
    report_.detail = "no such reader answered";
    status = Finish(kExitNotFound);
    return nullptr;
  }
  // An address shared by several readers does not say which one is meant, so --reader stops here
  // and lists their MACs. No report is stored, as no reader was chosen. With --mac the run goes on
  // with the first match.
  if (mac_.empty() && atAddress.size() > 1) {
    std::string macs;
    for (const std::string& mac : atAddress) macs += (macs.empty() ? "" : ", ") + mac;
    session_.console.Error(std::to_string(atAddress.size()) + " readers answer from " +
                           Shown(args_.Value("--reader")) + " (" + macs + "): name one with --mac");
    status = kExitUsage;
    return nullptr;
  }
  // The reader as the search saw it, before any change: the later messages, the decision and the
  // report's "before" all use this copy.
  reader_ = found->entry;
  report_.mac = reader_.MacText;
  report_.adapter = session_.Adapters().at(found->adapter).name;
  report_.before = reader_;
  return found;
}

// Gathers what the engine needs to judge the change: the reader, the wanted values, the adapter's
// address and the other readers found. Nothing is sent or printed here; StopBefore acts on the
// answer.
ChangeDecision SetRun::Decide(const FoundReader& found, const WantedFields& wanted) {
  const Neighbourhood neighbourhood(session_.Readers());
  ChangeOrder order;
  order.adapterAddress = session_.Adapters().at(found.adapter).address;
  order.reader = reader_;
  order.wanted = wanted;
  // Makes an option left out mean "as the reader reports it": --gateway alone keeps the address,
  // the subnet bits and the modes.
  order.notGiven = ValuesNotGiven::KeepReported;
  order.reached = neighbourhood.Of(found, scratch_);
  order.onAdapter = neighbourhood.OnAdapter(found.adapter);
  // The engine's messages then name the options as typed, such as --subnet-bits, and not the
  // columns of a plan.
  order.names = kOptionNames;
  return DecideChange(order);
}

std::optional<int> SetRun::StopBefore(const ChangeDecision& decision) {
  using Kind = ChangeDecision::Kind;
  // Comes before --force is looked at, so these two kinds end the run whether it is given or not.
  // Only the questions further down can be overridden.
  if (decision.kind == Kind::Invalid || decision.kind == Kind::Refused) {
    return Refused(decision.reason);
  }
  // Set after the refusals, so that a report carries a request only when the decision produced
  // one.
  report_.params = decision.request;
  // Nothing will be sent, so this comes before the questions and the prompt: a repeated set
  // succeeds without --force or --yes. The report's "after" is the reader as found.
  if (decision.kind == Kind::Unchanged) {
    report_.outcome = "unchanged";
    report_.detail = ConfigurationText(reader_);
    report_.after = reader_;
    if (!json_) session_.console.Out(Who() + ": unchanged: " + report_.detail + "\n");
    return Finish(kExitOk);
  }
  const bool force = args_.Has("--force");
  // Every question is printed, as a warning when --force is given, while the report below has room
  // for the first one only.
  for (const std::string& question : decision.questions) {
    session_.console.Error((force ? "warning: " : "") + question);
  }
  if (!decision.questions.empty() && !force) {
    report_.outcome = "refused";
    report_.detail = decision.questions.front();
    session_.console.Error("nothing was sent: give --force to send it anyway");
    return Finish(kExitUsage);
  }
  // With --yes the prompt is skipped. Confirmed gives false for a no, for the end of input and for
  // an interruption, so the next line asks which it was before the run is reported as refused.
  if (!args_.Has("--yes") && !Confirmed(decision.request)) {
    if (session_.Interrupted()) return kExitInterrupted;
    session_.console.Error("nothing was sent");
    report_.outcome = "refused";
    report_.detail = "not confirmed";
    return Finish(kExitUsage);
  }
  // The last look before sending: a signal that came with the answer, or during a run with --yes,
  // still stops the change while the reader is untouched.
  if (session_.Interrupted()) return kExitInterrupted;
  return std::nullopt;
}

// Shows the present and the new configuration, then asks. It writes to standard error, which
// leaves standard output to the results.
bool SetRun::Confirmed(const NewNetworkParameters& params) {
  session_.console.Err("Reader " + reader_.MacText + " at " + reader_.SenderIpText +
                       " now: " + ConfigurationText(reader_) + "\nTo be sent: " +
                       SentText(params) + "\n");
  session_.console.Err("Change reader " + reader_.MacText + " at " + reader_.SenderIpText +
                       " to " + Shown(RequestedText(params)) + "? [y/N] ");
  std::string answer;
  // The end of input counts as no, so closing the terminal does not send anything.
  if (!std::getline(*session_.terminal.input, answer)) return false;
  // Only these four spellings mean yes. An empty line, "YES" or a "y" after a space is a no, in
  // keeping with the capital N in the prompt.
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

// Sends one request on the adapter the reader was found on and turns the outcome into a message, a
// report and a status. The span points at a local variable, which is enough because ChangeReaders
// joins its threads before it returns.
int SetRun::Send(const FoundReader& found, const NewNetworkParameters& params) {
  const AdapterRequest request{found.adapter, params};
  const ChangeResult result = session_.ChangeReaders(std::span(&request, 1));
  // Asked first, because an outcome cut short says nothing about the reader. Only when something
  // was sent does the message warn of an unknown state; otherwise the status alone tells of the
  // interruption.
  if (result.stopped || session_.Interrupted()) {
    if (result.sent > 0) {
      session_.ReportInterrupted("interrupted after the request to reader " + Who() +
                                 " was sent: its state is unknown until the next discover");
    }
    return kExitInterrupted;
  }
  // ChangeReaders has printed the error already, so only the status is left to give.
  if (result.error || result.outcomes.empty()) return kExitNetwork;

  const ChangeOutcome& outcome = result.outcomes.front();
  // The request did not go out, so this ends as a network failure and not as a change the reader
  // did not take.
  if (outcome.status == ChangeOutcome::Status::SendFailed) {
    report_.outcome = "not-sent";
    report_.detail = outcome.detail;
    session_.console.Error("the request to reader " + Who() + " was not sent: " +
                           outcome.sendFailure);
    return Finish(kExitNetwork);
  }
  // Fills in the outcome, the detail and the differing fields by comparing with the reader as it
  // was. The tests below read the outcome's text from report_, so its spellings must match those
  // used here.
  ReportOutcome(report_, outcome, params, reader_);
  if (report_.outcome == "not-confirmed") {
    session_.console.Error("the change to reader " + Who() + " is not confirmed: " +
                           outcome.detail);
    return Finish(kExitNotTaken);
  }
  // Every outcome other than "changed" is a failure from here on, so success has to be stated and
  // is not assumed.
  if (report_.outcome != "changed") {
    std::string differs;
    for (const std::string& field : report_.differs) differs += (differs.empty() ? "" : ", ") + field;
    session_.console.Error("reader " + Who() + " did not take the change: " + outcome.detail +
                           (differs.empty() ? std::string() : " (differs: " + differs + ")"));
    return Finish(kExitNotTaken);
  }
  // The plain line is for people; with --json the report stored by Finish takes its place.
  if (!json_) session_.console.Out(Who() + ": changed: " + report_.detail + "\n");
  return Finish(kExitOk);
}

}  // namespace

// Runs the steps in the one order that works: adapters, search, reader, decision, checks, sending.
// Each step can end the run with its own status, and nothing that changes a reader happens before
// the last.
int SetCommand::Execute(const Arguments& args, Session& session) {
  if (const int status = session.UseAdapters(args.Values("--adapter"), ranges_); status != kExitOk) {
    return status;
  }
  Expectation expected;
  // Only --mac lets the search end early. With --reader the expectation stays empty and the search
  // runs its full course, which also brings out several readers answering from one address.
  if (!mac_.empty()) expected.macs = {mac_};
  // A failure on any adapter ends the run here, even if the reader answered on another one.
  if (const int status = session.Discover(expected); status != kExitOk) return status;

  SetRun run(args, session, mac_);
  // Points into the session's list of readers, which the next search or choice of adapters may
  // replace, so neither may come between here and Send.
  const FoundReader* found = run.FindReader();
  if (found == nullptr) return run.status;
  const ChangeDecision decision = run.Decide(*found, wanted_);
  if (const std::optional<int> status = run.StopBefore(decision)) return *status;
  return run.Send(*found, decision.request);
}

}  // namespace qm::cli
