// "apply": many readers changed from a plan file. Every row is checked
// against one discovery before anything is sent; the reader service then
// sends the requests one after another over one socket, and its last
// discovery checks each.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "cli/commands.h"
#include "cli/format.h"
#include "cli/session.h"
#include "protocol/codec.h"

namespace qm::cli {
namespace {

// Interrupted is kept apart from Failed because Check answers them with different exit statuses,
// and only Failed comes with an error text.
enum class PlanRead { Done, Failed, Interrupted };

// Whether the user interrupted: the signal handler made interruptFd readable.
bool InterruptPending(int interruptFd) {
  // A negative descriptor means there is no interrupt channel to ask, so nothing can be pending.
  if (interruptFd < 0) return false;
  // The zero timeout makes this a question and not a wait. Nothing is read from the descriptor, so
  // an interrupt seen here stays visible to later checks.
  pollfd fd{interruptFd, POLLIN, 0};
  return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

// The whole file, or an error text. "-" reads standard input, which may be a
// pipe or a terminal; a named plan must be a regular file, since a FIFO or a
// device would block or never end.
PlanRead ReadPlanFile(const std::string& path, int interruptFd, std::string& text,
                      std::string& error) {
  // Standard input skips the open and the regular-file test below, and is not closed at the end
  // because this function did not open it.
  int fd = STDIN_FILENO;
  if (path != "-") {
    // O_NONBLOCK: opening a FIFO with no writer would wait for one.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      error = std::strerror(errno);
      return PlanRead::Failed;
    }
    struct stat status {};
    // The open descriptor is examined, not the path, so the file that is tested is the same one
    // that is read even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      error = S_ISDIR(status.st_mode) ? "it is a directory" : "it is not a regular file";
      ::close(fd);
      return PlanRead::Failed;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  char buffer[65536];
  PlanRead result = PlanRead::Done;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal ended the read before any data came. If it was the user's interrupt, reading stops;
    // after any other signal the read is simply tried again.
    if (got < 0 && errno == EINTR) {
      if (InterruptPending(interruptFd)) {
        result = PlanRead::Interrupted;
        break;
      }
      continue;
    }
    if (got < 0) {
      error = std::strerror(errno);
      result = PlanRead::Failed;
      break;
    }
    if (got == 0) break;
    // The limit is tested before the bytes are added, so text never grows past kMaxPlanBytes, even
    // when standard input does not end. A plan of exactly that size is accepted.
    if (text.size() + static_cast<std::size_t>(got) > kMaxPlanBytes) {
      error = "larger than " + std::to_string(kMaxPlanBytes / (1024 * 1024)) + " MiB";
      result = PlanRead::Failed;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (fd != STDIN_FILENO) ::close(fd);
  // An interrupt that arrives between two reads causes no EINTR, so it is looked for once more
  // here. Only Done is replaced: a failure keeps its result and its error text.
  if (result == PlanRead::Done && InterruptPending(interruptFd)) result = PlanRead::Interrupted;
  return result;
}

}  // namespace

// The column and outcome names in this help are typed out by hand, as are the outcome strings that
// the methods below store in the reports. Nothing ties the two together, so a renamed outcome has
// to be changed in both places.
ApplyCommand::ApplyCommand()
    : Command("apply", "change many readers from a plan file",
              "apply [-a NAME|ADDRESS|all]... PLAN.csv [--dry-run] [--force]\n"
              "       [--range A.B.C.D/N|FIRST-LAST|ADDRESS]... [--rate N] [--no-broadcast]\n"
              "       [-j] [-q] [--log FILE] [--trace]",
              "Brings the readers a plan file lists to the configuration it gives. The plan\n"
              "is CSV whose first line names the columns, in any order; apply reads\n"
              "  mac,ip,subnet_bits,gateway,autoip,dhcp,bootp,clear_gateway\n"
              "and reads past the reader list's other columns (adapter, address, id,\n"
              "version, extended_version, shared_address, shared_mac, found_by), so the\n"
              "CSV of "
              "'discover --csv', or of the window's Export Reader List, edited, is a plan:\n"
              "the readers whose\n"
              "cells were changed are changed, the rest are reported unchanged. Any other\n"
              "column is read past with a warning. mac is required; each row is one reader,\n"
              "found by its MAC address; its cells are what the window's new-parameter\n"
              "fields take (an empty cell is a value not given; autoip, dhcp and bootp are\n"
              "1 to turn the mode on, 0 to turn it off, empty to keep it; clear_gateway 1\n"
              "clears the gateway; a mode address 0.0.M.0 beside flags set to 1 stands for\n"
              "the flags). A row that gives no value at all is skipped. PLAN.csv '-' reads\n"
              "standard input.\n"
              "\n"
              "The plan is checked before any search (header, MAC addresses, values,\n"
              "repeated readers); any error, reported with its line number, stops the\n"
              "command at once. The readers are then found (the search ends once every\n"
              "reader of the plan answered) and every row is checked with the window's\n"
              "rules and against the readers found (a broadcast that would reach a second\n"
              "reader); an error there means nothing is sent. A reader that already holds\n"
              "what its row asks is sent nothing and reported unchanged; the others' requests\n"
              "go out, each on the adapter its reader answered on, the same bytes the\n"
              "window sends, and the readers are searched again until each answers with its\n"
              "new values (within one full search's time). Each row ends changed,\n"
              "unchanged, not-taken (with the fields that differ), not-confirmed (its MAC\n"
              "answers from several addresses), not-found or skipped;\n"
              "a reader not found does not keep the others from being changed. The plan\n"
              "file is the confirmation: nothing is asked; --dry-run shows what would be\n"
              "sent, beside each reader's configuration now.\n"
              "\n"
              "Values not given are kept, taken from the reader's reported configuration, as\n"
              "set keeps them: a mode whose cell is empty stays as it is; an ip turns the\n"
              "modes not set to 1 off; without an ip the address is kept (the modes as they\n"
              "end, or with every mode off the reader's static address), so a row with a\n"
              "gateway alone sends the reader's address and modes with the new gateway, and\n"
              "a row of modes alone is an address alone, broadcast by MAC. A row with a\n"
              "gateway, subnet bits or clear_gateway is sent to the reader's address with\n"
              "subnet bits and gateway both, the ones not given kept. A reader that sent no\n"
              "configuration cannot take a row that needs a kept value. Only\n"
              "clear_gateway=1 clears a gateway.\n"
              "\n"
              "Rows that could strand a reader are questioned, each with its line number, and\n"
              "nothing is sent unless --force is given: an address no host can have\n"
              "(255.255.255.255, multicast 224.0.0.0/4, reserved 240.0.0.0/4, or 0.0.0.0/8,\n"
              "which the reader reads as automatic modes), the network or broadcast address\n"
              "of its subnet (subnet bits 8-31), a gateway outside the subnet or equal to the\n"
              "address, an address another reader found uses, an address another row gives,\n"
              "and DHCP or BootP left on without AutoIP (if they fail, the reader takes no\n"
              "address a search can find). Loopback addresses are allowed.\n",
              {{"--adapter", "NAME|ADDRESS|all",
                "search on this adapter, by name or any of its IPv4 addresses (repeatable); all, "
                "or none given: every adapter with an IPv4 address but loopback",
                'a', true},
               {"--dry-run", "",
                "find and check, print each request (kind, destination, bytes)"
                " and send nothing"},
               {"--force", "",
                "send the rows the checks question as well (an address that would strand the "
                "reader or that another reader or row uses, DHCP or BootP on without AutoIP)"},
               kRangeOption, kRateOption, kNoBroadcastOption},
              "the plan file (PLAN.csv)") {}

// The errors come by value because they are sorted here while the caller's list keeps its order.
// The argument more counts errors the caller knows of but does not pass, and is added to those cut
// off by the display limit.
void ApplyCommand::ReportErrors(Console& console, std::vector<PlanError> errors,
                                std::size_t more) const {
  // The stable sort keeps several messages for one line in the order they were given, so when
  // StopBefore appends the questions to the errors, a line's errors still come first.
  std::stable_sort(errors.begin(), errors.end(),
                   [](const PlanError& a, const PlanError& b) { return a.line < b.line; });
  // A file of junk gives an error a line: the first hundred say enough.
  constexpr std::size_t kShown = 100;
  std::string text;
  for (std::size_t i = 0; i < errors.size() && i < kShown; ++i) {
    const PlanError& error = errors[i];
    text += planName_;
    // A line of 0 or less means the error belongs to no single line, and the text is then
    // "plan.csv: message" in place of "plan.csv:12: message".
    if (error.line > 0) {
      text += ':';
      text += std::to_string(error.line);
    }
    text += ": " + error.message + "\n";
  }
  // With 130 errors passed and more at 20, a hundred are printed and the last line says "and 50
  // more".
  more += errors.size() > kShown ? errors.size() - kShown : 0;
  if (more > 0) text += planName_ + ": and " + std::to_string(more) + " more\n";
  console.Err(text);
}

// Check leaves its results in ranges_, planName_ and plan_, which Execute and its helpers read, so
// it must have succeeded before Execute runs. It is given no session, so whatever fails here fails
// before any search.
int ApplyCommand::Check(const Arguments& args, Console& console, const Terminal& terminal) {
  if (const int status = ReadRangeOptions(args, console, ranges_); status != kExitOk) return status;
  const std::string path = args.Positionals().at(0);
  // Only the name used in messages goes through Shown; the file is opened by the path as it was
  // given.
  planName_ = path == "-" ? "standard input" : Shown(path, 4096);
  std::string text;
  std::string error;
  switch (ReadPlanFile(path, terminal.interruptFd, text, error)) {
    case PlanRead::Done:
      break;
    case PlanRead::Failed:
      console.Error("cannot read the plan " + planName_ + ": " + error);
      return kExitUsage;
    case PlanRead::Interrupted:
      console.Error("interrupted");
      return kExitInterrupted;
  }
  plan_ = ParsePlan(text);
  for (const std::string& column : plan_.ignored) {
    console.Err(planName_ + ":1: warning: column '" + column + "' is not one apply reads: read past\n");
  }
  if (plan_.ignoredMore > 0) {
    console.Err(planName_ + ":1: warning: and " + std::to_string(plan_.ignoredMore) +
                " more columns apply does not read: read past\n");
  }
  // Checks that need no reader fail before any search.
  if (!plan_.errors.empty()) {
    // moreErrors joins the count in the closing "and N more" line, so errors that ParsePlan
    // counted without listing are still mentioned.
    ReportErrors(console, plan_.errors, plan_.moreErrors);
    console.Error("the plan has errors: nothing was searched or sent");
    return kExitUsage;
  }
  return kExitOk;
}

// The state of one Execute, handed from step to step: PlanChanges fills reports, changes and
// errors, AskAboutChanges fills questioned, SendChanges sets result and status, and the later
// steps read them. It holds references to the arguments and the session, so it must not outlive
// either.
struct ApplyCommand::Run {
  Run(const Arguments& arguments, Session& s)
      : args(arguments),
        session(s),
        neighbourhood(s.Readers()),
        force(arguments.Has("--force")),
        json(arguments.Has("--json")),
        dryRun(arguments.Has("--dry-run")) {}

  const Arguments& args;
  Session& session;
  // This keeps pointers to the elements of the reader list it is built from, so a Run is made only
  // after Discover has succeeded. It is consulted while planning and checking, not after the
  // requests are sent.
  const Neighbourhood neighbourhood;
  const bool force, json, dryRun;
  std::vector<PlanError> errors;      // rows that cannot be sent
  std::vector<PlanError> questioned;  // rows the checks question
  // A row that ends in errors gets no report, but StopBefore then ends the run before the reports
  // are used.
  std::vector<ReaderReport> reports;  // one per row, in plan order
  std::vector<Change> changes;        // the rows to send, in plan order
  // changes[k] belongs to reports[reportOfChange[k]]. For four rows that are skipped, to send,
  // unchanged and to send, there are four reports and two changes, and this holds 1 and 3.
  std::vector<std::size_t> reportOfChange;
  int status = kExitOk;
  ChangeResult result;

  // The outcomes can be fewer than the changes, and after a dry run there are none. A default
  // outcome stands in for the missing ones, so callers may pass the index of any change.
  ChangeOutcome OutcomeOf(std::size_t i) const {
    return i < result.outcomes.size() ? result.outcomes[i] : ChangeOutcome{};
  }
  // Every status but these two counts as sent, so a status added to ChangeOutcome later counts as
  // sent too unless it is listed here.
  static bool WasSent(const ChangeOutcome& o) {
    return o.status != ChangeOutcome::Status::NotSent &&
           o.status != ChangeOutcome::Status::SendFailed;
  }
};

// Every row decided against the one search, with the values not given kept.
void ApplyCommand::PlanChanges(Run& run) const {
  const auto& adapters = run.session.Adapters();
  // Neighbourhood::Of may return a span into this vector and overwrites it when another row needs
  // it. The span in order.reached is therefore good only within one pass of the loop, where
  // PrepareChange uses it.
  std::vector<DeviceEntry> scratch;
  for (const PlanRow& row : plan_.rows) {
    ReaderReport report;
    report.line = row.line;
    report.mac = row.mac;
    // This comes before the lookup, so a row without values is reported as skipped whether or not
    // its reader answered.
    if (row.asksNothing) {
      report.outcome = "skipped";
      report.detail = "the row gives no value";
      run.reports.push_back(std::move(report));
      continue;
    }
    const std::vector<const FoundReader*>& found = run.neighbourhood.WithMac(row.mac);
    if (found.empty()) {
      report.outcome = "not-found";
      report.detail = "no reader with this MAC address answered";
      run.reports.push_back(std::move(report));
      continue;
    }
    // Seen on two adapters: the first one it answered on carries the change.
    const FoundReader& where = *found[0];
    ChangeOrder order;
    order.adapterAddress = adapters.at(where.adapter).address;
    order.reader = where.entry;
    order.wanted = row.fields;
    // Cells left empty are filled from the configuration in order.reader, the entry this search
    // found, so the request depends on the discovery being recent.
    order.notGiven = ValuesNotGiven::KeepReported;
    order.reached = run.neighbourhood.Of(where, scratch);
    order.names = kColumnNames;
    // The change keeps a pointer to the row in plan_.rows. The steps of the run are const methods
    // and leave plan_ alone, so the pointer holds until the summary.
    Change change{&row, where.entry, PrepareChange(order), where.adapter};
    // This refers into change, so it must not be used after change is moved away at the end of the
    // loop body.
    const ChangeDecision& decision = change.decision;
    if (decision.kind == ChangeDecision::Kind::Invalid ||
        decision.kind == ChangeDecision::Kind::Refused) {
      // The loop goes on after a bad row, so one run reports the errors of all rows and not just
      // the first.
      run.errors.push_back({row.line, decision.reason});
      continue;
    }
    report.adapter = adapters.at(where.adapter).name;
    report.before = change.reader;
    report.params = decision.request;
    if (decision.kind == ChangeDecision::Kind::Unchanged) {
      // Nothing is added to run.changes, so no request goes out for this row and the report made
      // here is final. Before and after hold the same entry.
      report.outcome = "unchanged";
      report.detail = ConfigurationText(change.reader);
      report.after = change.reader;
      run.reports.push_back(std::move(report));
      continue;
    }
    report.request = decision.datagram;
    // The index is taken before the report is added, so it is the position the report is about to
    // get. These three additions belong together: leaving one out would shift every later pairing.
    run.reportOfChange.push_back(run.reports.size());
    run.reports.push_back(std::move(report));
    run.changes.push_back(std::move(change));
  }
}

// The address checks, against the readers of the change's adapter and the
// new addresses of the other rows: two rows giving one address would leave
// two readers on it.
void ApplyCommand::AskAboutChanges(Run& run) const {
  // A multimap, because two rows giving the same address are the very case looked for, and a plain
  // map would keep only one of them.
  std::multimap<Octets, int> lineOfAddress;
  for (const Change& c : run.changes) {
    const NewNetworkParameters& params = c.decision.request;
    // Rows with automatic modes are left out, since many readers can share one mode address
    // without sharing a real one.
    if (!params.Automatic) lineOfAddress.emplace(params.AddressBytes, c.row->line);
  }
  for (Change& c : run.changes) {
    const NewNetworkParameters& params = c.decision.request;
    std::vector<PlannedAddress> other;
    const auto [first, last] = lineOfAddress.equal_range(params.AddressBytes);
    for (auto it = first; it != last && !params.Automatic; ++it) {
      if (it->second != c.row->line) {
        other.push_back({it->second, it->first});
        break;
      }
    }
    // This must follow the complete filling of lineOfAddress above; in a single loop the earlier
    // of two clashing rows would not learn of the later one.
    AskAbout(c.decision, run.neighbourhood.OnAdapter(c.adapter), other);
    // Each question becomes an entry of its own, so one line can appear several times in
    // questioned.
    for (const std::string& question : c.decision.questions) {
      run.questioned.push_back({c.row->line, question});
    }
  }
}

// Rows that cannot be sent, or are questioned without --force, stop the
// whole plan before anything is sent: the exit status, or nullopt to go on.
std::optional<int> ApplyCommand::StopBefore(Run& run) const {
  Console& console = run.session.console;
  // --force lets questioned rows through but not rows with errors. The test comes before the dry
  // run is considered, so a dry run with questioned rows also stops here unless --force is given.
  if (!run.errors.empty() || (!run.questioned.empty() && !run.force)) {
    const bool planErrors = !run.errors.empty();
    // When errors stop the plan, the questions are listed with them, so the user can correct both
    // in one edit.
    std::vector<PlanError> errors = run.errors;
    errors.insert(errors.end(), run.questioned.begin(), run.questioned.end());
    ReportErrors(console, errors);
    if (planErrors) {
      console.Error("the plan has errors: nothing was sent");
    } else {
      std::set<int> lines;
      for (const PlanError& q : run.questioned) lines.insert(q.line);
      console.Error(std::to_string(lines.size()) + (lines.size() == 1 ? " row is" : " rows are") +
                    " questioned: nothing was sent; give --force to send anyway");
    }
    return kExitUsage;
  }
  // This point is reached with questions only under --force and without errors, so they are shown
  // as warnings and the run goes on.
  if (!run.questioned.empty()) {
    std::vector<PlanError> warnings = run.questioned;
    for (PlanError& q : warnings) q.message = "warning: " + q.message;
    ReportErrors(console, warnings);
  }
  return std::nullopt;
}

// The requests, one after another over one socket per adapter, and one
// search after them that checks each.
void ApplyCommand::SendChanges(Run& run) const {
  // A dry run or a plan with nothing to change leaves status at kExitOk and result empty, and the
  // second search does not take place.
  if (run.dryRun || run.changes.empty()) return;
  std::vector<AdapterRequest> requests;
  requests.reserve(run.changes.size());
  // The requests keep the order of run.changes, because the outcomes are later matched to the
  // changes by index alone.
  for (const Change& c : run.changes) requests.push_back({c.adapter, c.decision.request});
  run.result = run.session.ChangeReaders(requests);
  // Interruption is tested before the error, so a run that the user stopped is reported as
  // interrupted even if an error came with it.
  if (run.result.stopped || run.session.Interrupted()) {
    run.status = kExitInterrupted;
  } else if (run.result.error || run.result.outcomes.size() != run.changes.size()) {
    // A count of outcomes that differs from the count of changes is treated like a failed search,
    // since the outcomes could not be matched to their rows.
    run.status = kExitNetwork;
  }
}

// Only reports of rows with a request are completed here; skipped, not-found and unchanged were
// settled in PlanChanges. The order of the tests matters: the dry run has no outcomes, and after
// an interruption or a failed check the outcomes cannot be read as a verdict on the reader.
void ApplyCommand::ReportOutcomes(Run& run) const {
  for (std::size_t i = 0; i < run.changes.size(); ++i) {
    ReaderReport& report = run.reports[run.reportOfChange[i]];
    const Change& change = run.changes[i];
    const ChangeOutcome o = run.OutcomeOf(i);
    if (run.dryRun) {
      report.outcome = "dry-run";
      report.detail = "would send " + SentText(change.decision.request);
    } else if (run.status == kExitInterrupted) {
      report.outcome = Run::WasSent(o) ? "sent" : "not-sent";
      report.detail = Run::WasSent(o) ? "interrupted after it was sent: its state is unknown "
                                        "until the next discover"
                                      : "interrupted before it was sent";
    } else if (run.status != kExitOk) {
      // After a failed check every change gets this outcome, including one whose own status is
      // SendFailed, because the overall status is tested first.
      report.outcome = "unknown";
      report.detail = "the readers could not be searched after the change";
    } else if (o.status == ChangeOutcome::Status::SendFailed) {
      report.outcome = "not-sent";
      report.detail = o.detail;
    } else {
      ReportOutcome(report, o, change.decision.request, change.reader);
    }
  }
}

void ApplyCommand::PrintReports(Run& run) const {
  if (run.json) {
    // The JSON records are handed to the console under the name "results" and not printed here, so
    // what Summarize reports afterwards comes before any use the console makes of them at the end.
    run.session.console.SetJsonRecords("results", ReportsJson(run.reports));
    return;
  }
  std::string out;
  for (const ReaderReport& report : run.reports) {
    out += report.Text();
    // PlanChanges sets before ahead of request, so a report with a request also has the
    // configuration that is dereferenced below.
    if (run.dryRun && report.request) {
      out += "  " + std::string(report.request->kind) + " to " + report.request->destination +
             ": " + HexText(report.request->bytes) + "\n  now:  " +
             ConfigurationText(*report.before) + "\n";
    }
  }
  run.session.console.Out(out);
}

// The last lines: what was interrupted, or how many rows did not get
// through; and the exit status.
int ApplyCommand::Summarize(Run& run) const {
  Console& console = run.session.console;
  if (run.status == kExitInterrupted) {
    std::string lines;
    int sent = 0;
    for (std::size_t i = 0; i < run.changes.size(); ++i) {
      if (!Run::WasSent(run.OutcomeOf(i))) continue;
      ++sent;
      lines += (lines.empty() ? "" : ", ") + std::to_string(run.changes[i].row->line);
    }
    run.session.ReportInterrupted(
        "interrupted after sending " + std::to_string(sent) + " of " +
        std::to_string(run.changes.size()) + " requests (" + (sent == 1 ? "line " : "lines ") +
        lines + "): the readers' state is unknown until the next discover");
    return run.status;
  }
  // After a failed check the changes are all "unknown", which none of the counts below covers, so
  // the status is returned as it is.
  if (run.status != kExitOk) return run.status;
  const auto& reports = run.reports;
  auto count = [&](const char* outcome) {
    // The outcome is compared as text, so the words counted here must match exactly those written
    // by PlanChanges, ReportOutcomes and ReportOutcome.
    return std::count_if(reports.begin(), reports.end(),
                         [&](const ReaderReport& r) { return r.outcome == outcome; });
  };
  const auto notSent = count("not-sent");
  const auto notFound = count("not-found");
  const auto notTaken = count("not-taken");
  const auto notConfirmed = count("not-confirmed");
  if (notSent > 0) {
    console.Error(std::to_string(notSent) + " of " + std::to_string(reports.size()) +
                  (notSent == 1 ? " request was" : " requests were") +
                  " not sent: the system refused to send " + (notSent == 1 ? "it" : "them"));
  }
  if (notFound > 0) {
    console.Error(std::to_string(notFound) + " of " + std::to_string(reports.size()) +
                  (notFound == 1 ? " reader was" : " readers were") + " not found");
  }
  if (notTaken > 0) {
    console.Error(std::to_string(notTaken) + " of " + std::to_string(reports.size()) +
                  (notTaken == 1 ? " reader" : " readers") + " did not take the change");
  }
  if (notConfirmed > 0) {
    console.Error(std::to_string(notConfirmed) + " of " + std::to_string(reports.size()) +
                  (notConfirmed == 1 ? " change is" : " changes are") +
                  " not confirmed: the MAC answers from several addresses");
  }
  // Fewer readers answered than the plan names: as for discover --expect,
  // the last lines say what a firewall may be holding back.
  if (notFound > 0) PrintFirewallHint(console);
  // Every kind of trouble has been printed by now, but only one status can be returned, and a
  // refused send comes first. A plan with one reader not found and two that did not take the
  // change ends with kExitNotFound. A dry run can end that way too.
  if (notSent > 0) return kExitNetwork;
  if (notFound > 0) return kExitNotFound;
  if (notTaken > 0 || notConfirmed > 0) return kExitNotTaken;
  return kExitOk;
}

// The steps depend on their order: the search supplies the readers, planning and questions come
// before StopBefore, and only then is anything sent. The reports are completed before they are
// printed and counted.
int ApplyCommand::Execute(const Arguments& args, Session& session) {
  if (const int status = session.UseAdapters(args.Values("--adapter"), ranges_); status != kExitOk) {
    return status;
  }
  Expectation expected;
  for (const PlanRow& row : plan_.rows) {
    // Rows that give no value are not awaited, so a silent reader that would be skipped anyway
    // does not prolong the search.
    if (!row.asksNothing) expected.macs.push_back(row.mac);
  }
  if (const int status = session.Discover(expected); status != kExitOk) return status;

  Run run(args, session);
  PlanChanges(run);
  AskAboutChanges(run);
  if (const std::optional<int> status = StopBefore(run)) return *status;
  SendChanges(run);
  // Nothing went out: a plain interruption.
  if (run.status == kExitInterrupted && run.result.sent == 0) return run.status;
  ReportOutcomes(run);
  PrintReports(run);
  return Summarize(run);
}

}  // namespace qm::cli
