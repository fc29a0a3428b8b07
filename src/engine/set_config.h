// "Set Network Configuration": sends the validated parameters to one reader,
// waits for its answer and lists the readers again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/device_table.h"

namespace qm {

class AppContext;
struct NewNetworkParameters;

// Whether a reader, as a search after the change found it (nullopt: it did
// not answer), holds what the request set; detail is what it reports, or
// why nothing is known.
struct ChangeCheck {
  bool changed = false;
  std::string detail;
  bool shared = false;  // it took the address and now shares it with another reader
};
ChangeCheck CheckChange(const NewNetworkParameters& params, const std::optional<DeviceEntry>& now);

// Sends the new parameters, waits for a reply, and lists the readers again.
void ApplyNetworkConfiguration(AppContext& ctx, const NewNetworkParameters& params);

// Click on "Set Network Configuration" (front end's thread).
void OnSetConfig(AppContext& ctx);

// Thread routine of the set operation; context is the AppContext.
std::uint32_t SetNetworkConfigurationRoutine(void* context);

}  // namespace qm
