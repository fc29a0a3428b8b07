// One exchange with the readers owns its socket and its receive worker:
// opening binds the reader socket and starts the worker; closing, or leaving
// the scope on any path, stops the worker, joins it and closes the socket.
#pragma once

#include <string>
#include <string_view>
#include <optional>
#include <thread>

#include "engine/reader_service.h"

namespace qm {

struct CallState;

class Exchange {
 public:
  enum class Opened { Done, SocketFailed, BindFailed, WorkerFailed };

  explicit Exchange(CallState& call) : call_(call) {}
  ~Exchange() { Close(); }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  // Opens the socket bound to localAddress and the tool's port and starts
  // the receive worker on it. On failure nothing stays open.
  Opened Open(std::string_view localAddress);
  // The same for a socket already bound, which the exchange then owns and
  // closes (also when the worker cannot start).
  Opened Start(int boundFd);
  int Fd() const { return fd_; }

  // Stops the worker (seen within one poll), waits for it, closes the
  // socket. Safe to call more than once.
  void Close();

 private:
  CallState& call_;
  int fd_ = -1;
  std::jthread worker_;
};

// The bind failure's message with the tool's port.
std::string BindFailedText();

// What a failed Open means for the user; workerText names the worker that
// could not start. nullopt when it opened.
std::optional<ServiceError> OpenFailure(Exchange::Opened opened, const char* workerText);

// Test seam: makes starting the receive worker fail.
bool ThreadCreationFailsForTesting();

}  // namespace qm
