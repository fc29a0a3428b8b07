// "Find Reader Devices": broadcasts the firmware query and lists every reader
// that answers, with its extended version and configuration.
#pragma once

#include <string_view>

#include "engine/reader_service.h"

namespace qm {

struct CallState;

// The search on the adapter with this address: clears the table, asks, and
// posts its lines and the readers as they answer. No blank line first.
Discovery RunDiscovery(CallState& call, std::string_view adapterAddress);
// The same with other waits.
Discovery RunDiscovery(CallState& call, std::string_view adapterAddress,
                       const ExchangeTiming& timing);

}  // namespace qm
