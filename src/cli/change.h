// What the command line shows of a change: the readers grouped for the
// checks, the request in words and JSON, and the report of each reader.
// The change itself is decided in the engine (engine/change_decision.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/format.h"
#include "engine/address_checks.h"
#include "engine/change_decision.h"
#include "cli/plan.h"
#include "engine/reader_csv.h"
#include "engine/validation.h"

namespace qm::cli {

// The readers of a search, grouped once so that every row of a plan is
// checked without a walk over all of them.
class Neighbourhood {
 public:
  explicit Neighbourhood(const std::vector<FoundReader>& readers);
  // The readers that answered with this MAC (table form), in search order.
  const std::vector<const FoundReader*>& WithMac(const std::string& mac) const;
  // The readers found on this adapter.
  std::span<const DeviceEntry> OnAdapter(std::size_t adapter) const;
  // What a change to the reader found at `where` is checked against: the
  // readers of its adapter (a broadcast reaches them all), and every reader
  // on another adapter that reports the same MAC from another address
  // (copied into scratch only then).
  std::span<const DeviceEntry> Of(const FoundReader& where,
                                  std::vector<DeviceEntry>& scratch) const;

 private:
  std::vector<std::vector<DeviceEntry>> onAdapter_;
  std::map<std::string, std::vector<const FoundReader*>> byMac_;
};

// The datagram a request takes (engine/change_decision.h).
using Request = ChangeDatagram;

// The whole configuration the request sends: "address 10.0.0.9 (static),
// subnet bits 24, gateway 10.0.0.1"; the broadcast form sends the address
// alone, and the text says the reader keeps the rest.
std::string SentText(const NewNetworkParameters& params);
// The same as a JSON object; subnet_bits and gateway null when not sent.
std::string SentJson(const NewNetworkParameters& params);

// "10.0.0.9" or "DHCP", with ", subnet bits 24, gateway 0.0.0.0" for the
// unicast form: what the reader is asked to take.
std::string RequestedText(const NewNetworkParameters& params);

// What became of one reader of set or apply.
struct ReaderReport {
  int line = 0;         // the plan's line; 0 for set
  std::string mac;
  std::string adapter;  // where it was found; empty when it was not
  std::string outcome;  // changed, unchanged, not-taken, not-found, refused, skipped, ...
  std::string detail;
  std::vector<std::string> differs;
  std::optional<DeviceEntry> before;
  std::optional<NewNetworkParameters> params;  // what was (or would be) requested
  std::optional<DeviceEntry> after;
  std::optional<Request> request;  // the datagram it takes, when there is one

  std::string Json() const;
  std::string Text() const;
};
std::string ReportsJson(const std::vector<ReaderReport>& reports);

// The report of a request that went out and was checked: changed, with where
// the reader answers from now when that moved, or not-taken, with the fields
// that differ.
void ReportOutcome(ReaderReport& report, const ChangeOutcome& outcome,
                   const NewNetworkParameters& params, const DeviceEntry& before);

}  // namespace qm::cli
