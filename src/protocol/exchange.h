// The receive worker and the two exchanges with the readers.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

class AppContext;
struct NewNetworkParameters;

// Thread routine of the receive task; context is the AppContext.
std::uint32_t ReceiveWorker(void* context);

// ExchangeResult: 0 done, positive a failure described by errorText,
// negative misuse.
using ExchangeResult = int;
ExchangeResult DiscoverReaderDevices(AppContext* ctx, std::string* errorText);

// Sends the new parameters, waits for a reply, and lists the readers again.
void ApplyNetworkConfiguration(AppContext& ctx, const NewNetworkParameters& params);

// Click on "Find Reader Devices" (window's thread).
void OnFindDevices(AppContext& ctx);

// Click on "Set Network Configuration" (window's thread).
void OnSetConfig(AppContext& ctx);

}  // namespace qm
