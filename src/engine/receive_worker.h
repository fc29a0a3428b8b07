// The receive worker: takes every datagram that reaches the reader socket
// during an exchange, logs it, decodes it by its type byte and reports it.
#pragma once

#include <cstdint>

namespace qm {

// Runs until the receive task's stop event is signalled; context is the
// AppContext. Started by an Exchange.
std::uint32_t ReceiveWorker(void* context);

}  // namespace qm
