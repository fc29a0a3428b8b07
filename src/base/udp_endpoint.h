// The UDP socket of an exchange over POSIX sockets. Error numbers are errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Whether a local address can still be sent from.
enum class LinkState {
  Up,         // held by an interface that is up and has its link
  Down,       // held, but the interface is down or lost its link (a cable unplugged)
  NoAddress,  // no interface holds it any more
  Unknown,    // the system could not be asked
};

class UdpEndpoint {
 public:
  // Each returns 0 on success or the errno of the failure.
  static int Open(int& fd);        // AF_INET, SOCK_DGRAM, UDP, close-on-exec
  // SO_BROADCAST and a large SO_RCVBUF; never SO_REUSEADDR, so the bind is
  // exclusive and no other socket can take the replies.
  static void SetOptions(int fd);
  // Binds to address:port; an address that does not convert binds 0.0.0.0.
  static int Bind(int fd, std::string_view address, std::uint16_t port);
  // Sends to address:port (dotted text) without waiting; the result is the
  // errno or 0. EAGAIN: the socket's send queue is full (datagrams wait for
  // address resolution), nothing was sent.
  static int SendTo(int fd, std::span<const std::uint8_t> bytes, std::string_view address,
                    std::uint16_t port);
  static void Close(int fd);
  // Every IPv4 address (host byte order) and prefix length of the interface
  // that holds this local address; empty when none holds it.
  struct Subnet {
    std::uint32_t address = 0;
    int prefixLength = 32;
    // Whether address (host byte order) lies in this subnet.
    bool Contains(std::uint32_t other) const {
      if (prefixLength <= 0) return true;
      const std::uint32_t mask = prefixLength >= 32 ? ~std::uint32_t{0}
                                                    : ~(~std::uint32_t{0} >> prefixLength);
      return (other & mask) == (address & mask);
    }
  };
  static std::vector<Subnet> SubnetsBeside(std::string_view address);
  // The IFF_* flags of the interface named so; 0 when there is none.
  static unsigned InterfaceFlags(std::string_view name);
  // The local address (host byte order) that fd, a socket of Open that
  // sends nothing, would send from to reach address (host byte order); 0
  // when there is no route. One connect per address: cheap for thousands.
  static std::uint32_t RouteSourceVia(int fd, std::uint32_t address);
  // The state of the interface that holds this local address.
  static LinkState StateOfAddress(std::string_view address);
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
