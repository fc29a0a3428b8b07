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
#include <set>
#include <string>

#include "cli/commands.h"
#include "cli/format.h"
#include "cli/session.h"
#include "protocol/codec.h"

namespace qm::cli {
namespace {

enum class PlanRead { Done, Failed, Interrupted };

// Whether the user interrupted: the signal handler made interruptFd readable.
bool InterruptPending(int interruptFd) {
  if (interruptFd < 0) return false;
  pollfd fd{interruptFd, POLLIN, 0};
  return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

// The whole file, or an error text. "-" reads standard input, which may be a
// pipe or a terminal; a named plan must be a regular file, since a FIFO or a
// device would block or never end.
PlanRead ReadPlanFile(const std::string& path, int interruptFd, std::string& text,
                      std::string& error) {
  int fd = STDIN_FILENO;
  if (path != "-") {
    // O_NONBLOCK: opening a FIFO with no writer would wait for one.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      error = std::strerror(errno);
      return PlanRead::Failed;
    }
    struct stat status {};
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
    if (text.size() + static_cast<std::size_t>(got) > kMaxPlanBytes) {
      error = "larger than " + std::to_string(kMaxPlanBytes / (1024 * 1024)) + " MiB";
      result = PlanRead::Failed;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (fd != STDIN_FILENO) ::close(fd);
  if (result == PlanRead::Done && InterruptPending(interruptFd)) result = PlanRead::Interrupted;
  return result;
}

}  // namespace

ApplyCommand::ApplyCommand()
    : Command("apply", "change many readers from a plan file",
              "apply --adapter NAME|ADDRESS PLAN.csv [--dry-run] [--json] [--force]\n"
              "       [--log FILE]",
              "Changes the readers a plan file lists. The plan is CSV whose first line names\n"
              "the columns, in any order:\n"
              "  mac,ip,gateway,subnet_bits,autoip,dhcp,bootp,clear_gateway\n"
              "mac is required, the others may be left out. Each row is one reader, found by\n"
              "its MAC address; its cells are what the window's new-parameter fields take (an\n"
              "empty cell is a value not given, flags are 0 or 1). PLAN.csv '-' reads\n"
              "standard input.\n"
              "\n"
              "The readers are found first; every row is then checked with the window's\n"
              "rules and messages, and against the readers found (unknown or repeated MAC\n"
              "addresses, a broadcast that would reach a second reader). Any error, reported\n"
              "with its line number, means nothing is sent. Otherwise the requests go out one\n"
              "after another, the same bytes the window sends, and a last search checks that\n"
              "each reader answers with its new values. The plan file is the confirmation:\n"
              "nothing is asked; --dry-run shows what would be sent, beside each reader's\n"
              "configuration now.\n"
              "\n"
              "Values not given are kept: a row with a gateway, subnet bits or clear_gateway\n"
              "is sent to the reader's address with subnet bits and gateway both, the ones\n"
              "not given taken from the reader's reported configuration (a reader that sent\n"
              "none cannot take such a partial change). Only clear_gateway=1 clears a gateway.\n"
              "\n"
              "Rows that could strand a reader are questioned, each with its line number, and\n"
              "nothing is sent unless --force is given: an address no host can have\n"
              "(255.255.255.255, multicast 224.0.0.0/4, reserved 240.0.0.0/4, or 0.0.0.0/8,\n"
              "which the reader reads as automatic modes), the network or broadcast address\n"
              "of its subnet (subnet bits 8-31), a gateway outside the subnet or equal to the\n"
              "address, an address another reader found uses, and an address another row\n"
              "gives. Loopback addresses are allowed.\n",
              {{"--adapter", "NAME|ADDRESS", "the adapter that faces the readers (required)"},
               {"--dry-run", "",
                "find and check, print each request (kind, destination, bytes)"
                " and send nothing"},
               {"--json", "", "report each row's outcome as JSON"},
               {"--force", "", "send the rows the address checks question as well"}},
              "the plan file (PLAN.csv)") {}

void ApplyCommand::ReportErrors(Console& console, std::vector<PlanError> errors) const {
  std::stable_sort(errors.begin(), errors.end(),
                   [](const PlanError& a, const PlanError& b) { return a.line < b.line; });
  std::string text;
  for (const PlanError& error : errors) {
    text += planName_;
    if (error.line > 0) {
      text += ':';
      text += std::to_string(error.line);
    }
    text += ": " + error.message + "\n";
  }
  console.Err(text);
}

int ApplyCommand::Check(const Arguments& args, Console& console, const Terminal& terminal) {
  if (!args.Has("--adapter")) return UsageError(console, "--adapter is required");
  const std::string path = args.Positionals().at(0);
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
  // Without rows there is nothing the readers could add to the report.
  if (plan_.rows.empty()) {
    ReportErrors(console, plan_.errors);
    return kExitUsage;
  }
  return kExitOk;
}

int ApplyCommand::Execute(const Arguments& args, Session& session) {
  Console& console = session.console;
  std::vector<PlanError> errors = plan_.errors;
  auto failed = [&](int status) {
    if (errors.empty()) return status;
    ReportErrors(console, errors);
    return kExitUsage;
  };
  if (const int status = session.UseAdapter(args.Value("--adapter")); status != kExitOk) {
    return failed(status);
  }
  if (const int status = session.Discover(); status != kExitOk) return failed(status);

  const std::vector<DeviceEntry> readers = session.Readers();
  const std::string adapter = session.AdapterAddress();
  std::vector<Change> changes;
  for (const PlanRow& row : plan_.rows) {
    if (row.mac.empty()) continue;
    std::vector<const DeviceEntry*> found;
    for (const DeviceEntry& reader : readers) {
      if (reader.MacText == row.mac) found.push_back(&reader);
    }
    if (found.empty()) {
      errors.push_back({row.line, "no reader with MAC address " + row.mac + " answered"});
      continue;
    }
    if (found.size() > 1) {
      errors.push_back({row.line, "two readers answered with MAC address " + row.mac + ", from " +
                                      found[0]->SenderIpText + " and " + found[1]->SenderIpText});
      continue;
    }
    if (!row.valid) continue;
    Change change{&row, *found[0], {}, {}};
    if (const int failure = Validate(adapter, change.reader, row.fields, change.params)) {
      errors.push_back({row.line, ValidationFailureMessage(failure).text});
      continue;
    }
    if (change.reader.SharedAddress && NeedsUnicast(row.fields)) {
      errors.push_back({row.line, "reader " + row.mac + " shares address " +
                                      change.reader.SenderIpText +
                                      " with another reader, so a request sent there could "
                                      "change either: give it a new ip alone first (that is "
                                      "sent by its MAC address)"});
      continue;
    }
    NewParameterFields fields = row.fields;
    if (const auto reason = KeepReaderValues(fields, change.reader, change.gatewayKept)) {
      errors.push_back({row.line, *reason + ": give subnet_bits, and gateway or clear_gateway"});
      continue;
    }
    Validate(adapter, change.reader, fields, change.params);
    change.request = RequestFor(change.params);
    if (!change.request.unicast) {
      // The broadcast form names only the MAC's last two bytes: every reader
      // that shares them takes the change too.
      const auto& mac = change.reader.MacBytes;
      const auto other = std::find_if(readers.begin(), readers.end(), [&](const DeviceEntry& r) {
        return r.MacText != row.mac && r.MacBytes[4] == mac[4] && r.MacBytes[5] == mac[5];
      });
      if (other != readers.end()) {
        errors.push_back(
            {row.line, "reader " + other->MacText + " at " + other->SenderIpText +
                           " shares the last two MAC bytes, so it would take this broadcast "
                           "too: give subnet bits or a gateway to send it to the reader's "
                           "address"});
        continue;
      }
    }
    changes.push_back(std::move(change));
  }
  // The address checks, with the new addresses of the other rows: two rows
  // giving one address would leave two readers on it.
  std::multimap<Octets, int> lineOfAddress;
  for (const Change& c : changes) {
    if (!c.params.Automatic) lineOfAddress.emplace(c.params.AddressBytes, c.row->line);
  }
  std::vector<PlanError> questioned;
  for (const Change& c : changes) {
    std::vector<PlannedAddress> other;
    const auto [first, last] = lineOfAddress.equal_range(c.params.AddressBytes);
    for (auto it = first; it != last && !c.params.Automatic; ++it) {
      if (it->second != c.row->line) {
        other.push_back({it->second, it->first});
        break;
      }
    }
    for (const AddressQuestion& q : Questions(c.params, c.gatewayKept, readers, other)) {
      questioned.push_back({c.row->line, q.text});
    }
  }
  const bool force = args.Has("--force");
  if (!errors.empty() || (!questioned.empty() && !force)) {
    const bool planErrors = !errors.empty();
    errors.insert(errors.end(), questioned.begin(), questioned.end());
    ReportErrors(console, errors);
    if (planErrors) {
      console.Error("the plan has errors: nothing was sent");
    } else {
      std::set<int> lines;
      for (const PlanError& q : questioned) lines.insert(q.line);
      console.Error(std::to_string(lines.size()) + (lines.size() == 1 ? " row is" : " rows are") +
                    " questioned: nothing was sent; give --force to send anyway");
    }
    return kExitUsage;
  }
  if (!questioned.empty()) {
    for (PlanError& q : questioned) q.message = "warning: " + q.message;
    ReportErrors(console, questioned);
  }

  const bool json = args.Has("--json");
  const bool dryRun = args.Has("--dry-run");
  int status = kExitOk;
  ChangeResult result;
  if (!dryRun) {
    std::vector<ChangeRequest> requests;
    requests.reserve(changes.size());
    for (const Change& c : changes) requests.push_back(c.params);
    result = session.ChangeReaders(requests);
    if (result.stopped || session.Interrupted()) {
      status = kExitInterrupted;
    } else if (result.error || result.outcomes.size() != changes.size()) {
      status = kExitNetwork;
    }
    // Nothing went out: a plain interruption.
    if (status == kExitInterrupted && result.sent == 0) return status;
  }
  // What became of each row; nothing is known of the rows when the change failed.
  auto outcomeOf = [&](std::size_t i) {
    return i < result.outcomes.size() ? result.outcomes[i] : ChangeOutcome{};
  };
  auto wasSent = [](const ChangeOutcome& o) { return o.status != ChangeOutcome::Status::NotSent; };

  std::string report = json ? "[\n" : "";
  int unchanged = 0;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const Change& c = changes[i];
    const ChangeOutcome o = outcomeOf(i);
    const std::string hex = HexText(c.request.bytes);
    std::string outcome;
    std::string detail;
    bool changed = false;
    if (dryRun) {
      outcome = "dry run";
    } else if (status == kExitInterrupted) {
      outcome = wasSent(o) ? "sent" : "not sent";
      detail = wasSent(o) ? "interrupted after it was sent: its state is unknown until the "
                            "next discover"
                          : "interrupted before it was sent";
    } else if (status != kExitOk) {
      outcome = "unknown";
      detail = "the readers could not be searched after the change";
    } else {
      changed = o.status == ChangeOutcome::Status::Taken;
      outcome = changed ? "changed" : "not changed";
      detail = o.detail;
    }
    if (!dryRun && !changed) ++unchanged;
    if (json) {
      report += "{\"line\":" + std::to_string(c.row->line) + ",\"mac\":" + JsonString(c.row->mac) +
                ",\"reader\":" + JsonString(c.reader.SenderIpText) +
                ",\"requested\":" + JsonString(RequestedText(c.params)) +
                ",\"current\":" + ConfigurationJson(c.reader) +
                ",\"sent\":" + SentJson(c.params) +
                ",\"request\":" + JsonString(c.request.kind) +
                ",\"destination\":" + JsonString(c.request.destination) +
                ",\"hex\":" + JsonString(hex) + ",\"result\":" + JsonString(outcome);
      if (!dryRun) {
        const bool checked = status == kExitOk && o.now;
        report += std::string(",\"answered\":") + (o.answered ? "true" : "false");
        report += ",\"detail\":" + JsonString(detail);
        report +=
            ",\"configuration\":" + (checked ? ConfigurationJson(*o.now) : std::string("null"));
      }
      report += i + 1 < changes.size() ? "},\n" : "}\n";
    } else {
      report += "line " + std::to_string(c.row->line) + ": " + c.row->mac + " (" +
                c.reader.SenderIpText + "): ";
      if (dryRun) {
        report += std::string(c.request.kind) + " to " + c.request.destination + ": " + hex;
        report += "\n  now:  " + ConfigurationText(c.reader);
        report += "\n  sent: " + SentText(c.params);
      } else {
        report += outcome + ": " + detail;
      }
      report += '\n';
    }
  }
  if (json) report += "]\n";
  console.Out(report);
  if (status == kExitInterrupted) {
    std::string lines;
    int sent = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      if (!wasSent(outcomeOf(i))) continue;
      ++sent;
      lines += (lines.empty() ? "" : ", ") + std::to_string(changes[i].row->line);
    }
    session.ReportInterrupted("interrupted after sending " + std::to_string(sent) + " of " +
                              std::to_string(changes.size()) + " requests (" +
                              (sent == 1 ? "line " : "lines ") + lines +
                              "): the readers' state is unknown until the next discover");
    return status;
  }
  if (status != kExitOk) return status;
  if (unchanged > 0) {
    console.Error(std::to_string(unchanged) + " of " + std::to_string(changes.size()) +
                  (changes.size() == 1 ? " reader" : " readers") + " did not take the change");
    return kExitNotChanged;
  }
  return kExitOk;
}

}  // namespace qm::cli
