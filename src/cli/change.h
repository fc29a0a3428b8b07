// One reader's change as the command line plans, sends and checks it: the
// window's validation, the request the window would send for it, and whether
// a later discovery shows the reader holding the new values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchanges/set_config.h"
#include "params/validation.h"
#include "shell/front_end.h"

namespace qm::cli {

// A MAC address in the reader table's form (00-1A-2B-3C-4D-5E), from six
// hex pairs separated by '-' or ':' in either case; nullopt otherwise.
std::optional<std::string> CanonicalMac(std::string_view text);

// The window's checks of the new-parameter fields alone, before any reader
// is chosen: 0, or the failure number for ValidationFailureMessage.
int CheckFields(const NewParameterFields& fields);

// The window's whole validation for one reader of the list.
int Validate(const std::string& adapterAddress, const DeviceEntry& reader,
             const NewParameterFields& fields, NewNetworkParameters& out);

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

// A later discovery's record of the reader (nullopt: it did not answer)
// holds what the request set.
using Verdict = ChangeCheck;
Verdict Verify(const NewNetworkParameters& params, const std::optional<DeviceEntry>& now);

// The first reader with this MAC (table form), or nullopt.
std::optional<DeviceEntry> FindByMac(const std::vector<DeviceEntry>& readers, std::string_view mac);

}  // namespace qm::cli
