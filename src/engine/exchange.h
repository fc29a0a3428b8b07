// One exchange with the readers owns its socket and its receive worker:
// opening binds the reader socket and starts the worker; closing, or leaving
// the scope on any path, stops the worker, joins it and closes the socket.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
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

// Looks, at most every 200 ms, whether the adapter an exchange runs on is
// still up and holds its address: a laptop unplugged mid-search ends the
// search with a message instead of waiting out its time. An adapter that was
// not up when the watch began is not watched (a search on it runs as ever).
class AdapterWatch {
 public:
  explicit AdapterWatch(std::string address);
  // The message once the adapter went down or lost its address; "" while it
  // is as it was. now: look at once (a send just failed).
  const std::string& Lost(bool now = false);

 private:
  std::string address_;
  bool watching_ = false;
  std::chrono::steady_clock::time_point nextLook_{};
  std::string lost_;
};

// The bind failure's message with the tool's port.
std::string BindFailedText();

// What a failed Open means for the user; workerText names the worker that
// could not start. nullopt when it opened.
std::optional<ServiceError> OpenFailure(Exchange::Opened opened, const char* workerText);

// Test seam: makes starting the receive worker fail.
bool ThreadCreationFailsForTesting();

}  // namespace qm
