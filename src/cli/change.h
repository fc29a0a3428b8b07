// One reader's change as the command line plans it: the window's
// validation, the kept values, the address checks, and the request the
// reader service sends for it.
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
#include "engine/reader_csv.h"
#include "engine/validation.h"

namespace qm::cli {

// The window's whole validation for one reader of the list.
int Validate(const std::string& adapterAddress, const DeviceEntry& reader,
             const NewParameterFields& fields, NewNetworkParameters& out);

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

// The window's fields for what was asked, with the address and the modes
// not given taken from the reader's reported configuration: a mode not
// named stays as the reader has it; with --ip (or an ip cell) the modes not
// named are off, since a static address is one with every mode off; with
// every mode off and no address given, the reader's static address is
// kept. nullopt when done; otherwise why the reader cannot take the change
// (it sent no configuration, or has no static address to keep); names
// words the advice.
std::optional<std::string> ResolveFields(const WantedFields& wanted, const DeviceEntry& reader,
                                         const FieldNames& names, NewParameterFields& fields);

// The window's warning when the change leaves DHCP or BootP on without
// AutoIP (the reader cannot be found again if they fail); nullopt otherwise.
std::optional<std::string> ModeQuestion(const NewParameterFields& fields);

// The fields ask for the unicast request: a gateway, subnet bits or a
// cleared gateway.
bool NeedsUnicast(const NewParameterFields& fields);

// A unicast request carries subnet bits and gateway both: the ones not given
// are filled from the reader's reported configuration, so that they stay as
// they are. nullopt when done; otherwise why the reader cannot take a
// partial change. gatewayKept: the gateway was filled in.
std::optional<std::string> KeepReaderValues(NewParameterFields& fields, const DeviceEntry& reader,
                                            bool& gatewayKept);

// The shared address checks of this change against the readers found and
// the other rows' new addresses.
std::vector<AddressQuestion> Questions(const NewNetworkParameters& params, bool gatewayKept,
                                       std::span<const DeviceEntry> readers,
                                       std::span<const PlannedAddress> planned = {});

// The whole configuration the request sends: "address 10.0.0.9 (static),
// subnet bits 24, gateway 10.0.0.1"; the broadcast form sends the address
// alone, and the text says the reader keeps the rest.
std::string SentText(const NewNetworkParameters& params);
// The same as a JSON object; subnet_bits and gateway null when not sent.
std::string SentJson(const NewNetworkParameters& params);

struct Request {
  bool unicast = false;
  const char* kind = "";  // "SetConfigurationRequest" or "IpSetupRequest"
  std::string destination;
  std::vector<std::uint8_t> bytes;
};

// What the set operation sends for these parameters: the unicast form when a
// gateway or subnet bits are given, else the broadcast keyed on the MAC.
Request RequestFor(const NewNetworkParameters& params);

// "10.0.0.9" or "DHCP", with ", subnet bits 24, gateway 0.0.0.0" for the
// unicast form: what the reader is asked to take.
std::string RequestedText(const NewNetworkParameters& params);

// The reader already holds what the request sets: nothing need be sent.
bool HoldsAlready(const NewNetworkParameters& params, const DeviceEntry& reader);
// The configuration fields (ip, subnet_bits, gateway) the reader reports
// otherwise than it was sent.
std::vector<std::string> Differences(const NewNetworkParameters& params, const DeviceEntry& now);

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

}  // namespace qm::cli
