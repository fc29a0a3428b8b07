#include "engine/exchange.h"

#include <cstdio>
#include <system_error>

#include "engine/receive_worker.h"
#include "base/udp_endpoint.h"
#include "protocol/codec.h"
#include "engine/app_context.h"

namespace qm {

std::string BindFailedText() {
  char text[256];
  std::snprintf(text, sizeof text,
                "Bind socket failed.  Another application is bound this UDP socket %d.\r\n\r\n"
                "Find and close that application and try again",
                static_cast<int>(LocalPort));
  return text;
}

Exchange::Opened Exchange::Open(std::string_view localAddress, const std::string& workerName) {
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
  return Start(fd, workerName);
}

Exchange::Opened Exchange::Start(int fd, const std::string& workerName) {
  Close();
  InitTask(ctx_.ReceiveTask, workerName, ReceiveWorker, &ctx_);
  if (ThreadCreationFailsForTesting()) {
    UdpEndpoint::Close(fd);
    return Opened::WorkerFailed;
  }
  ctx_.ReaderSocket = fd;
  try {
    AppContext* ctx = &ctx_;
    worker_ = std::jthread([ctx](std::stop_token stop) {
      // A stop request through the thread's token reaches the worker's poll
      // as a signal of its stop event.
      std::stop_callback onStop(stop, [ctx] { RequestStop(ctx->ReceiveTask); });
      ReceiveWorker(ctx);
    });
  } catch (const std::system_error&) {
    ctx_.ReaderSocket = -1;
    UdpEndpoint::Close(fd);
    return Opened::WorkerFailed;
  }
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
    ctx_.ReaderSocket = -1;
    UdpEndpoint::Close(fd_);
    fd_ = -1;
  }
}

}  // namespace qm
