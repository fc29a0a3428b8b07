/*
 * Runs the socket and receive thread of one exchange and watches the adapter under it. Open probes
 * the port, binds a socket and passes it to Start, which launches the worker; Close stops the
 * worker before it closes the socket. OpenFailure turns the result into the error the user sees.
 */
#include "engine/exchange.h"

#include <cstdio>
#include <system_error>

#include "base/udp_endpoint.h"
#include "engine/call_state.h"
#include "engine/receive_worker.h"
#include "protocol/codec.h"

namespace qm {

namespace {

std::atomic<bool> g_failThreadCreation{false};

}  // namespace

void SetThreadCreationFailsForTesting(bool fails) { g_failThreadCreation = fails; }
bool ThreadCreationFailsForTesting() { return g_failThreadCreation; }

AdapterWatch::AdapterWatch(std::string address) : address_(std::move(address)) {
  watching_ = UdpEndpoint::StateOfAddress(address_) == LinkState::Up;
  nextLook_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
}

const std::string& AdapterWatch::Lost(bool now) {
  // The first loss found is final: its message is returned from then on, even if the adapter comes
  // back.
  if (!watching_ || !lost_.empty()) return lost_;
  const auto time = std::chrono::steady_clock::now();
  // After a look at 0 ms, a call at 150 ms returns without asking the system; with now set it
  // looks, and the next regular look moves to 350 ms.
  if (!now && time < nextLook_) return lost_;
  nextLook_ = time + std::chrono::milliseconds(200);
  switch (UdpEndpoint::StateOfAddress(address_)) {
    case LinkState::Down:
      lost_ = "The network adapter with address " + address_ +
              " went down or lost its link (a cable unplugged?): nothing more was sent. "
              "Connect it and try again";
      break;
    case LinkState::NoAddress:
      lost_ = "The network adapter no longer has address " + address_ +
              ": nothing more was sent. Find the network adapters again and choose one";
      break;
    case LinkState::Up:
    // A state that cannot be told is no loss, so the watch goes on.
    case LinkState::Unknown:
      break;
  }
  return lost_;
}

std::string BindFailedText() {
  char text[256];
  std::snprintf(text, sizeof text,
                "Bind socket failed.  Another application is bound this UDP socket %d.\n\n"
                "Find and close that application and try again",
                static_cast<int>(LocalPort));
  return text;
}

std::optional<ServiceError> OpenFailure(Exchange::Opened opened, const char* workerText) {
  switch (opened) {
    case Exchange::Opened::Done:
      return std::nullopt;
    case Exchange::Opened::SocketFailed:
      return ServiceError{ServiceError::Kind::Socket, "Create socket failed"};
    case Exchange::Opened::BindFailed:
      return ServiceError{ServiceError::Kind::PortHeld, BindFailedText()};
    case Exchange::Opened::WorkerFailed:
      return ServiceError{ServiceError::Kind::Thread, workerText};
  }
  return std::nullopt;
}

Exchange::Opened Exchange::Open(std::string_view localAddress) {
  // A socket left from an earlier Open must be gone before the port is probed and bound again.
  Close();
  // Another program, or a second copy of this one, listening on the port
  // would take the replies meant for us: say so instead of searching blind.
  if (UdpEndpoint::PortHeld(localAddress, LocalPort)) return Opened::BindFailed;
  int fd = -1;
  if (UdpEndpoint::Open(fd) != 0) return Opened::SocketFailed;
  UdpEndpoint::SetOptions(fd);
  if (UdpEndpoint::Bind(fd, localAddress, LocalPort) != 0) {
    UdpEndpoint::Close(fd);
    return Opened::BindFailed;
  }
  return Start(fd);
}

Exchange::Opened Exchange::Start(int fd) {
  Close();
  if (ThreadCreationFailsForTesting()) {
    UdpEndpoint::Close(fd);
    return Opened::WorkerFailed;
  }
  try {
    CallState* call = &call_;
    // The worker gets a plain pointer to the call state, which must therefore outlive it; Close
    // joins the thread before the exchange goes.
    worker_ = std::jthread([call, fd](std::stop_token stop) { ReceiveWorker(*call, fd, stop); });
  } catch (const std::system_error&) {
    UdpEndpoint::Close(fd);
    return Opened::WorkerFailed;
  }
  // Stored only once the worker runs: the failure paths above close fd themselves, and fd_ stays
  // -1 so that Close cannot close it twice.
  fd_ = fd;
  return Opened::Done;
}

void Exchange::Close() {
  if (worker_.joinable()) {
    worker_.request_stop();
    worker_.join();
  }
  if (fd_ >= 0) {
    // The worker has ended, so the socket is never closed under it.
    UdpEndpoint::Close(fd_);
    fd_ = -1;
  }
}

}  // namespace qm
