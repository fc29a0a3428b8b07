// "discover": the window's reader search, printed, on every chosen adapter.
#include <algorithm>
#include <map>

#include "base/text.h"
#include "cli/commands.h"
#include "cli/format.h"
#include "cli/session.h"
#include "engine/firewall_hint.h"
#include "cli/plan.h"
#include "engine/reader_csv.h"

namespace qm::cli {

// No positional is passed to the base, so ParseOptions rejects any bare argument. In the option
// entries the '\0' before true stands for "no short name"; it has to be there to reach the
// repeatable field. --expect leaves that field out, so giving it twice is a usage error.
DiscoverCommand::DiscoverCommand()
    : Command("discover", "find the readers reachable through the adapters",
              "discover [-a NAME|ADDRESS|all]... [--mac MAC]... [--expect N]\n"
              "       [--range A.B.C.D/N|FIRST-LAST|ADDRESS]... [--rate N] [--no-broadcast]\n"
              "       [-j | --csv] [-q] [--log FILE] [--trace]",
              "Broadcasts the firmware query ten times (about five seconds), then asks the\n"
              "readers that answered for their extended version and their configuration,\n"
              "and prints one record per reader: the adapter it answered on, address, ID,\n"
              "firmware version, extended version, MAC address and configuration (ip,\n"
              "subnet bits, gateway and the AutoIP, DHCP and BootP modes; empty or null\n"
              "when the reader sent none). Every adapter with an IPv4 address, loopback\n"
              "aside, is searched at the same time unless --adapter names some (by name\n"
              "or any of their addresses, which the search then goes out from); a reader\n"
              "seen on two adapters is listed once for each.\n"
              "\n"
              "With --mac or --expect the search ends soon after those readers (or that\n"
              "many) have answered (one more query round, so that a second host claiming\n"
              "a named MAC is seen) with their extended version and configuration, and\n"
              "takes the full five seconds at most. Unanswered queries are repeated within\n"
              "their waits. The exit status is 4 when no reader answered, fewer than\n"
              "--expect did, a --mac did not, or a record is left incomplete (standard\n"
              "error says which); the records found are printed either way (with -j beside\n"
              "the error object). When too few answered, two hint lines follow on standard\n"
              "error, also without a terminal and with -q or -j: readers answer to UDP port\n"
              "30719, which a firewall may hold back ('firewall-cmd --add-service=quillmere',\n"
              "'ufw allow quillmere').\n"
              "\n"
              "Readers on another subnet behind a router answer no broadcast: --range\n"
              "asks each address of a range by unicast as well (at --rate a second; two\n"
              "passes, the second to the addresses still silent), from the adapter the\n"
              "system routes the range through. found_by says how each reader was found:\n"
              "broadcast, or range when it answered only when asked by address. A reader\n"
              "found by range is changed only at its own address (give subnet bits or a\n"
              "gateway): a new address alone is broadcast, which no router passes.\n"
              "\n"
              "The CSV is the tool's one reader list, which apply takes as its plan:\n"
              "  adapter,address,id,version,extended_version,mac,ip,subnet_bits,gateway,\n"
              "  autoip,dhcp,bootp,shared_address,shared_mac,found_by\n",
              {{"--adapter", "NAME|ADDRESS|all",
                "search on this adapter, by name or any of its IPv4 addresses (repeatable); all, "
                "or none given: every adapter with an IPv4 address but loopback",
                'a', true},
               {"--mac", "MAC", "end once the reader with this MAC address answered (repeatable)",
                '\0', true},
               {"--expect", "N", "end once N readers answered"},
               {"--csv", "", "print CSV with a header line"},
               kRangeOption, kRateOption, kNoBroadcastOption}) {}

// Turns the options into expected_ and ranges_, which Execute then uses, so it has to run first.
// It works without a session, and bad input ends the command before an adapter is chosen.
int DiscoverCommand::Check(const Arguments& args, Console& console, const Terminal&) {
  if (args.Has("--json") && args.Has("--csv")) {
    return UsageError(console, "--json and --csv exclude each other");
  }
  if (const int status = ReadRangeOptions(args, console, ranges_); status != kExitOk) return status;
  // Starts from nothing, so a second check on the same object does not add to the MACs of the
  // first.
  expected_ = {};
  for (const std::string& text : args.Values("--mac")) {
    // Brings each MAC into one form, because both the duplicate test below and the comparison with
    // the readers' MacText in Execute compare plain text.
    const auto mac = CanonicalMac(text);
    if (!mac) {
      return UsageError(console, NotAMac("--mac", text));
    }
    // A MAC given twice is kept once; otherwise Execute would report a missing reader twice.
    if (std::find(expected_.macs.begin(), expected_.macs.end(), *mac) == expected_.macs.end()) {
      expected_.macs.push_back(*mac);
    }
  }
  if (args.Has("--expect")) {
    const std::string text = args.Value("--expect");
    long n = 0;
    // n is assigned only in the last test, after the text is known to be one to six digits, so
    // std::stol cannot throw. "12" gives 12, "0" fails the lower bound and "1000000" is too long.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 6 || (n = std::stol(text)) < 1) {
      return UsageError(console, "--expect needs a number of readers from 1 to 999999, not '" +
                                     Shown(text) + "'");
    }
    expected_.readers = static_cast<int>(n);
  }
  return kExitOk;
}

// Comes before the search, which runs on the adapters chosen here. On failure no records key has
// been set, so with --json the error object stands alone.
int DiscoverCommand::Execute(const Arguments& args, Session& session) {
  if (const int status = session.UseAdapters(args.Values("--adapter"), ranges_); status != kExitOk) {
    return status;
  }
  const int searched = session.Discover(expected_);
  const std::vector<FoundReader>& readers = session.Readers();
  const auto& adapters = session.Adapters();
  // Shared by the two ends below, a search cut short and a full one. CSV and table are written at
  // once, while JSON is only handed to the console and written by Command::Run at the end, when
  // the final status is known.
  auto print = [&] {
    if (args.Has("--json")) {
      // Written when the command ends, a few hundred records at a time, from
      // the records themselves: the writer keeps them past the session.
      auto kept = std::make_shared<Session::KeptReaders>(session.KeepReaders());
      // The session is gone by the time this runs, so the lambda holds the records through a
      // shared pointer. That also keeps it copyable, as std::function requires, without copying
      // the records.
      session.console.SetJsonRecords("readers", [kept](Console& console) {
        const std::vector<FoundReader>& all = kept->readers;
        if (all.empty()) {
          console.Out("[]");
          return;
        }
        std::string chunk = "[\n";
        for (std::size_t i = 0; i < all.size(); ++i) {
          chunk += ReaderJson(all[i], kept->adapters);
          // The separator goes in before the size test, so a piece may end right after a comma and
          // the joined text is still valid. Two records A and B come out as "[", A with a comma, B
          // and "]", each on a line of its own.
          if (i + 1 < all.size()) chunk += ",\n";
          // Tested after a whole record, so a piece can run somewhat over 64 KiB but never splits
          // a record.
          if (chunk.size() >= 64 * 1024) {
            console.Out(chunk);
            chunk.clear();
          }
        }
        chunk += "\n]";
        console.Out(chunk);
      });
    } else if (args.Has("--csv")) {
      // Called for an empty list too, whereas the table is left out when there are no readers.
      session.console.Out(ReadersCsv(readers, adapters));
    } else if (!readers.empty()) {
      session.console.Out(ReadersTable(readers, adapters));
    }
  };
  // Interrupted, or the adapter lost mid-search: what was found so far is
  // printed (beside the error object with --json), and the status says it
  // is not all.
  if (searched == kExitInterrupted || (searched == kExitNetwork && session.AdapterLost())) {
    // Returns before the checks below: after a search cut short, a missing reader proves nothing,
    // so no counts, hints or missing MACs are reported.
    print();
    return searched;
  }
  // A search that could not run has no records to print: the error is the result.
  if (searched != kExitOk) return searched;
  print();
  // The records are printed either way; a script learns that some are
  // missing or partial from the status, a person from standard error.
  int status = kExitOk;
  bool tooFew = false;
  if (readers.empty()) {
    session.console.Error("no reader answered");
    status = kExitNotFound;
    tooFew = true;
  }
  // With --expect 5 and three records this prints "3 of the 5 readers expected answered" and the
  // status is 4. When none answered, the message above has already said so and only the status is
  // set again. The count is of records, so a reader listed on two adapters counts twice here.
  if (expected_.readers > 0 && readers.size() < static_cast<std::size_t>(expected_.readers)) {
    if (!readers.empty()) {
      session.console.Error(std::to_string(readers.size()) + " of the " +
                            std::to_string(expected_.readers) + " readers expected answered");
    }
    status = kExitNotFound;
    tooFew = true;
  }
  // Also for scripts, -q and -j: a firewall that drops the replies is the
  // commonest reason, and nothing else would say so.
  if (tooFew) PrintFirewallHint(session.console);
  // Each MAC that answers from several addresses, once: no change goes to it.
  std::map<std::string, std::vector<std::string>> claimants;
  for (const FoundReader& r : readers) {
    if (!r.entry.SharedMac) continue;
    // Grouping by MAC gives one warning for each MAC, however many records share it. The search
    // before push_back keeps an address from being named twice when it was seen on two adapters.
    std::vector<std::string>& addresses = claimants[r.entry.MacText];
    if (std::find(addresses.begin(), addresses.end(), r.entry.SenderIpText) == addresses.end()) {
      addresses.push_back(r.entry.SenderIpText);
    }
  }
  for (const auto& [mac, addresses] : claimants) {
    // Leaves the status as it is: a shared MAC alone does not make the command fail. The text is
    // kept with the other messages, so with --json it reaches the document only when something
    // else fails.
    session.console.Error("warning: MAC address " + mac + " answers from " + JoinNames(addresses) +
                          ": which of them is the reader cannot be told, so set and apply "
                          "refuse it");
  }
  // Each missing MAC gets its own message, so a script's log names them all and not just the
  // first. tooFew stays untouched, so a missing MAC by itself brings no firewall hint.
  for (const std::string& mac : expected_.macs) {
    const bool found = std::any_of(readers.begin(), readers.end(),
                                   [&](const FoundReader& r) { return r.entry.MacText == mac; });
    if (!found) {
      session.console.Error("no reader with MAC address " + mac + " answered");
      status = kExitNotFound;
    }
  }
  // An empty text means that no record was left partial. Otherwise the status becomes 4 even if
  // every expected reader answered, since a record without its configuration is not a full result.
  if (const std::string& incomplete = session.Incomplete(); !incomplete.empty()) {
    session.console.Error(incomplete);
    status = kExitNotFound;
  }
  return status;
}

}  // namespace qm::cli
