// The reader service: everything the tool does with readers, as typed calls
// that every front end (the window, quillmere-cli, tests) makes the same way.
//
// The service owns its state (the readers of the last discovery, the message
// log, the waits) and never asks a front end anything: a call takes plain
// inputs, reports progress through the post-only Progress interface, and
// returns a typed result. Each call may run on any thread and ends early,
// within one wait slice, once its stop token is asked to stop. Calls never
// overlap: a call made while another runs waits for it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/adapters.h"
#include "engine/address_range.h"
#include "engine/message_log.h"
#include "engine/progress.h"
#include "engine/validation.h"
#include "protocol/device_table.h"

namespace qm {

// Waits of the exchanges, in milliseconds. Tests may shorten them.
struct ExchangeTiming {
  int firmwareQuerySends = 10;
  int firmwareWaitMs = 500;
  // Upper bounds: each wait ends as soon as every listed reader has answered.
  int extendedVersionWaitMs = 1000;
  int configurationWaitMs = 1000;
  int setReplyWaitMs = 2000;
  // Within those bounds the extended-version and configuration queries go
  // again, this often, to the readers that have not answered yet: eight
  // tries in a second find a reader that loses one reply in ten.
  int repeatMs = 125;
  // The firmware phase ends as soon as this many readers are listed, and
  // every reader of expectedMacs (table form, 00-1A-2B-3C-4D-5E); with
  // neither it runs all its sends, since nobody knows how many readers
  // there are.
  int expectedReaders = 0;
  std::vector<std::string> expectedMacs{};
  // The search after a change ends its firmware phase as soon as every
  // changed reader is listed (the window's search lists every reader).
  bool checkChangedReadersOnly = false;
  // Asked during the firmware phase: true ends it as the counts above do.
  // For a caller that searches several adapters at once and counts the
  // readers of all of them (called from the service's threads).
  std::function<bool()> listedEnough{};
  // Addresses also asked for their firmware by unicast, during the firmware
  // phase, at most unicastPerSecond a second: readers behind a router,
  // which no broadcast reaches. Only the spans the adapter reaches are
  // asked (the system routes them out of its interface).
  std::vector<AddressSpan> unicastRanges{};
  int unicastPerSecond = 5000;
  // Off: the firmware phase asks the ranges alone.
  bool broadcastSearch = true;
  // What a search's result holds of its readers: a copy (the service keeps
  // them too, for Readers()); the readers themselves, the service keeping
  // none (a caller that keeps them itself); or only their count (a caller
  // that reads them from the service row by row). Either of the last two
  // holds a /16 of readers once, not twice.
  enum class ResultReaders { Copied, Moved, Counted };
  ResultReaders resultReaders = ResultReaders::Copied;
};

// Why a call could not do its work. text is the message the user is shown
// (the window's error box, the command line's error line).
struct ServiceError {
  enum class Kind {
    NoAdapters,     // the system lists no adapter
    NoAdapter,      // no adapter address to search on
    Event,          // an event could not be created
    Socket,         // the socket could not be created
    PortHeld,       // another program holds the tool's port on that address
    Thread,         // the receive worker could not be started
    AdapterLost,    // the adapter went down or lost its address during the call
  };
  Kind kind;
  std::string text;
};

struct AdapterSearch {
  std::vector<AdapterInfo> adapters;  // in the system's order
  std::optional<ServiceError> error;  // NoAdapters
};

struct Discovery {
  // Every reader that answered, in the order they answered (row order);
  // empty when the timing asked for the count alone.
  std::vector<DeviceEntry> readers;
  std::size_t count = 0;  // how many answered
  // "Not every reader answered: ..." or "" (see IncompleteText).
  std::string incomplete;
  // The stop token cut the search short: the summary lines were not posted.
  bool stopped = false;
  std::optional<ServiceError> error;
};

// One reader's change: a request that ValidateNewNetworkParameters made (its
// TargetDevice names the reader by MAC and address, LocalAddressText the
// adapter it goes out on).
using ChangeRequest = NewNetworkParameters;

struct ChangeOutcome {
  enum class Status {
    NotSent,       // stopped, or the exchange failed, before it went out
    SendFailed,    // the system refused to send it (detail: its reason); nothing went out
    Sent,          // sent, but not checked: the search after it did not run
    Taken,         // the reader answers with the values it was sent
    NotTaken,      // it answers with other values, or shares its address now
    NotAnswering,  // it did not answer the search after the change
    // Its MAC answers from more than one address after the change: a clone
    // or a host claiming it could be answering for it (claimants names them).
    NotConfirmed,
  };
  Status status = Status::NotSent;
  bool answered = false;              // it replied to the request itself
  std::optional<int> row;             // its row in the search after the change
  std::optional<DeviceEntry> now;     // its record there
  bool shared = false;                // Taken, and now shares its address
  std::string sendFailure;            // SendFailed: the system's reason ("Network is unreachable")
  std::vector<std::string> claimants;  // NotConfirmed: every address its MAC answers from
  // For the user: what it reports (Taken, NotTaken) or why nothing is known.
  std::string detail;
};

struct ChangeResult {
  std::vector<ChangeOutcome> outcomes;  // one per request, in their order
  int sent = 0;                         // requests that went out
  bool stopped = false;                 // cut short by the stop token
  std::optional<ServiceError> error;    // the exchange or the search after it failed
};

class ReaderService {
 public:
  explicit ReaderService(Progress& progress, AdapterQuery adapters = QuerySystemAdapters);
  ~ReaderService();
  ReaderService(const ReaderService&) = delete;
  ReaderService& operator=(const ReaderService&) = delete;

  // Takes effect from the next call.
  void SetTiming(const ExchangeTiming& timing);
  ExchangeTiming Timing() const;

  // The datagram log itself, not a copy: the front end starts and stops it,
  // from any thread (the log writes and closes under its own lock).
  MessageLog& Log() { return log_; }

  // "Find Network Adapters": posts "Finding Network Adapters...", one line
  // per adapter and "...Finished". No adapter at all is a NoAdapters error.
  AdapterSearch FindAdapters(std::stop_token stop = {});

  // "Find Reader Devices" on the adapter with this IPv4 address (cut to 19
  // bytes): a blank line, then the search with its lines, readers reported
  // as they answer, and the summary. An empty address is a NoAdapter error.
  Discovery Discover(std::string_view adapterAddress, std::stop_token stop = {});

  // "Set Network Configuration" for each request, in order, over one
  // socket: sends it, waits for the reader's reply; then one search (as
  // Discover, without its blank line) shows every reader as it is now and
  // checks each request against it. The requests must share one adapter.
  ChangeResult ChangeReaders(std::span<const ChangeRequest> requests, std::stop_token stop = {});

  // The readers of the last search, copied under the table's lock: safe
  // from any thread, also while a search fills the table. Reader(row)
  // copies one row, for a front end that reads the readers row by row.
  std::vector<DeviceEntry> Readers() const;
  std::optional<DeviceEntry> Reader(int row) const;
  // The whole table of the last search (rows and counts), copied under its
  // lock: a later search leaves the copy as it was.
  DeviceTable TableSnapshot() const { return table_; }
  // The service's own table, for a test that fills it as a search would.
  DeviceTable& TableForTesting() { return table_; }

 private:
  Progress& progress_;
  AdapterQuery adapters_;
  MessageLog log_;
  DeviceTable table_;
  mutable std::mutex timingMutex_;
  ExchangeTiming timing_;
  std::mutex callMutex_;  // one call at a time
};

// "Not every reader answered: 3 of 200 sent no configuration and 1 no
// extended version", or "" when every listed reader answered both queries.
std::string IncompleteText(const DeviceTable& table);

// Whether a reader, as a search after the change found it (nullopt: it did
// not answer), holds what the request set; detail is what it reports, or
// why nothing is known.
struct ChangeCheck {
  bool changed = false;
  std::string detail;
  bool shared = false;  // it took the address and now shares it with another reader
};
ChangeCheck CheckChange(const ChangeRequest& request, const std::optional<DeviceEntry>& now);
// The configuration fields (ip, subnet_bits, gateway) a reader reports
// otherwise than the request sets; the broadcast form sets the address
// alone. Empty when the reader's configuration is not known.
std::vector<std::string> Differences(const ChangeRequest& request, const DeviceEntry& now);

// What the window asks before a change goes out.
struct ChangeQuestion {
  std::string text;
  std::string caption;
  std::string cancelledLine;  // the activity line when the user says No
};
// Why the request must not go out at all (the error box's text, the command
// line's refusal), whatever the user says: it would reach a reader other
// than the one named. A unicast request to a reader that shares its address
// would reach either reader; the broadcast form names a reader by the last
// two bytes of its MAC, so it is refused while another of the readers found
// ends in the same two; and a MAC reported from several addresses cannot say
// which of them is the reader. readers: the readers found on the adapter the
// request goes out on.
std::optional<std::string> ChangeRefusal(const ChangeRequest& request,
                                         std::span<const DeviceEntry> readers);

// The named reader (its MAC and address) among the readers a search after
// its change found: the one with its MAC at its new static address, else at
// its old address, else (automatic modes) the only one with its MAC; nullopt
// when it is not there or when another host answers with its MAC too (then
// none of them can be told to be the reader).
std::optional<int> FindChangedReader(const ChangeRequest& request,
                                     std::span<const DeviceEntry> readers);
// The Yes/No question the address checks raise against the readers found,
// or nullopt when they raise none.
std::optional<ChangeQuestion> ChangeQuestionFor(const ChangeRequest& request,
                                                std::span<const DeviceEntry> readers);

// The window's box when a reader did not take its change: "Reader ... did
// not take the change: ...".
std::string NotTakenText(const ChangeRequest& request, const ChangeOutcome& outcome);
// The window's box when its MAC answers from several addresses after the
// change (NotConfirmed), naming them.
std::string NotConfirmedText(const ChangeRequest& request, const ChangeOutcome& outcome);

// Test seam: makes thread creation fail for the receive worker.
void SetThreadCreationFailsForTesting(bool fails);

}  // namespace qm
