// A plain UDP socket on a loopback address for tests that play the tool's
// side of the reader protocol by hand. Only used inside the private network
// namespace of scripts/in-netns.sh.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/udp_endpoint.h"

namespace qm::test {

// Tests that open sockets or change interfaces run only where the namespace
// script said so; run directly on a host they skip.
#define QM_REQUIRE_PRIVATE_NETNS()                                                  \
  do {                                                                              \
    const char* flag = std::getenv("QM_IN_NETNS");                                  \
    if (flag == nullptr || std::string_view(flag) != "1") {                         \
      GTEST_SKIP() << "needs the private network namespace of scripts/in-netns.sh"; \
    }                                                                               \
  } while (false)

struct Datagram {
  std::string from;
  std::uint16_t port = 0;
  std::vector<std::uint8_t> bytes;
};

class LoopbackSocket {
 public:
  LoopbackSocket(const std::string& address, std::uint16_t port) {
    if (UdpEndpoint::Open(fd_) != 0) return;
    UdpEndpoint::SetOptions(fd_);
    bindError_ = UdpEndpoint::Bind(fd_, address, port);
  }
  ~LoopbackSocket() { UdpEndpoint::Close(fd_); }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  bool Ok() const { return fd_ >= 0 && bindError_ == 0; }
  int Fd() const { return fd_; }

  int Send(std::span<const std::uint8_t> bytes, const std::string& to, std::uint16_t port = 30718) {
    return UdpEndpoint::SendTo(fd_, bytes, to, port);
  }

  // The next datagram; waits up to timeoutMs (only reached when a test fails).
  std::optional<Datagram> Receive(int timeoutMs = 5000) {
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) != 1) return std::nullopt;
    return ReceiveNow();
  }

  // A datagram already queued, or nothing.
  std::optional<Datagram> ReceiveNow() {
    std::vector<std::uint8_t> buffer(65536);
    sockaddr_in from{};
    socklen_t size = sizeof from;
    ssize_t got = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&from), &size);
    if (got < 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(got));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    return Datagram{text, ntohs(from.sin_port), std::move(buffer)};
  }

  std::vector<Datagram> ReceiveMany(std::size_t count) {
    std::vector<Datagram> datagrams;
    while (datagrams.size() < count) {
      auto datagram = Receive();
      if (!datagram) break;
      datagrams.push_back(std::move(*datagram));
    }
    return datagrams;
  }

 private:
  int fd_ = -1;
  int bindError_ = -1;
};

}  // namespace qm::test
