// "Set Network Configuration": sends the validated parameters to one reader,
// waits for its answer and lists the readers again.
#pragma once

#include <cstdint>

namespace qm {

class AppContext;
struct NewNetworkParameters;

// Sends the new parameters, waits for a reply, and lists the readers again.
void ApplyNetworkConfiguration(AppContext& ctx, const NewNetworkParameters& params);

// Click on "Set Network Configuration" (front end's thread).
void OnSetConfig(AppContext& ctx);

// Thread routine of the set operation; context is the AppContext.
std::uint32_t SetNetworkConfigurationRoutine(void* context);

}  // namespace qm
