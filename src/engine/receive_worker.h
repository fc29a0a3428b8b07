// The receive worker: takes every datagram that reaches the reader socket
// during an exchange, logs it, decodes it by its type byte and reports it.
#pragma once

#include <stop_token>

namespace qm {

struct CallState;

// Runs until stop is requested; the exchange that started it owns fd.
void ReceiveWorker(CallState& call, int fd, std::stop_token stop);

}  // namespace qm
