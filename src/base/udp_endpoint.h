// The UDP socket of an exchange over POSIX sockets. Error numbers are errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qm {

class UdpEndpoint {
 public:
  // Each returns 0 on success or the errno of the failure.
  static int Open(int& fd);        // AF_INET, SOCK_DGRAM, UDP, close-on-exec
  // SO_BROADCAST and a large SO_RCVBUF; never SO_REUSEADDR, so the bind is
  // exclusive and no other socket can take the replies.
  static void SetOptions(int fd);
  // Binds to address:port; an address that does not convert binds 0.0.0.0.
  static int Bind(int fd, std::string_view address, std::uint16_t port);
  // Sends to address:port (dotted text); the result is the errno or 0.
  static int SendTo(int fd, std::span<const std::uint8_t> bytes, std::string_view address,
                    std::uint16_t port);
  static void Close(int fd);
  // True when another socket on this machine is bound to address:port in a
  // way that would share its datagrams with ours. SO_REUSEADDR lets two
  // sockets bind the same port, and then only the one bound last gets the
  // replies; a probe bound without it fails on any such socket.
  static bool PortHeld(std::string_view address, std::uint16_t port);
  // The local address the system would send from to reach address (the
  // source of its route), found by connecting a socket that sends nothing;
  // empty when there is no route or the text is no address.
  static std::string RouteSource(std::string_view address);
  // The name of the interface that holds this local address; empty when
  // none does.
  static std::string InterfaceHolding(std::string_view address);
};

}  // namespace qm
