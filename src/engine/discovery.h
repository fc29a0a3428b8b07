// "Find Reader Devices": broadcasts the firmware query and lists every reader
// that answers, with its extended version and configuration.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

class AppContext;
class DeviceTable;

// ExchangeResult: 0 done, positive a failure described by errorText,
// negative misuse.
using ExchangeResult = int;
ExchangeResult DiscoverReaderDevices(AppContext* ctx, std::string* errorText);

// "Not every reader answered: 3 of 200 sent no configuration and 1 no
// extended version", or "" when every listed reader answered both queries.
std::string IncompleteText(const DeviceTable& table);

// Click on "Find Reader Devices" (front end's thread).
void OnFindDevices(AppContext& ctx);

// Thread routine of the reader search; context is the AppContext.
std::uint32_t FindReaderDevicesRoutine(void* context);

}  // namespace qm
