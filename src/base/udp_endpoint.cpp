#include "base/udp_endpoint.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace qm {
namespace {

// Room for a burst of replies from thousands of readers; the kernel caps
// SO_RCVBUF at net.core.rmem_max, SO_RCVBUFFORCE needs CAP_NET_ADMIN.
constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;

void SetIntOption(int fd, int option, int value) {
  ::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value);
}

bool ToAddress(std::string_view text, in_addr& address) {
  // inet_pton needs a terminated string; a view may hold anything.
  std::string copy(text.substr(0, text.find('\0')));
  if (copy.size() != text.size()) return false;
  return ::inet_pton(AF_INET, copy.c_str(), &address) == 1;
}

}  // namespace

int UdpEndpoint::Open(int& fd) {
  fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) {
    int error = errno;
    fd = -1;
    return error;
  }
  return 0;
}

void UdpEndpoint::SetOptions(int fd) {
  SetIntOption(fd, SO_BROADCAST, 1);
  // No SO_REUSEADDR or SO_REUSEPORT: on Linux either would let another
  // socket bind the reply port beside ours and take the replies mid-search.
  // Without them the bind is exclusive on the address and on the wildcard.
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBufferBytes,
                   sizeof kReceiveBufferBytes) != 0) {
    SetIntOption(fd, SO_RCVBUF, kReceiveBufferBytes);
  }
}

int UdpEndpoint::Bind(int fd, std::string_view address, std::uint16_t port) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  if (!ToAddress(address, local.sin_addr)) local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) return errno;
  return 0;
}

int UdpEndpoint::SendTo(int fd, std::span<const std::uint8_t> bytes, std::string_view address,
                        std::uint16_t port) {
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(port);
  // Never fall back to some default destination for a bad address text.
  if (!ToAddress(address, destination.sin_addr)) return EINVAL;
  for (;;) {
    // Never waits: a neighbour that does not answer address resolution holds
    // queued datagrams for seconds, and a full queue must not hold the caller.
    ssize_t sent = ::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
    if (sent >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

bool UdpEndpoint::PortHeld(std::string_view address, std::uint16_t port) {
  int probe = -1;
  if (Open(probe) != 0) return false;  // the real socket will report it
  const int error = Bind(probe, address, port);
  Close(probe);
  return error == EADDRINUSE;
}

std::string UdpEndpoint::RouteSource(std::string_view address) {
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(9);  // any port: connect on UDP sends nothing
  if (!ToAddress(address, destination.sin_addr)) return "";
  int fd = -1;
  if (Open(fd) != 0) return "";
  std::string source;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&destination), sizeof destination) == 0) {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    char text[INET_ADDRSTRLEN] = {};
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0 &&
        ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text) != nullptr) {
      source = text;
    }
  }
  Close(fd);
  return source;
}

std::string UdpEndpoint::InterfaceHolding(std::string_view address) {
  in_addr wanted{};
  if (!ToAddress(address, wanted)) return "";
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return "";
  std::string name;
  for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
    if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET) continue;
    const auto* held = reinterpret_cast<const sockaddr_in*>(item->ifa_addr);
    if (held->sin_addr.s_addr == wanted.s_addr && item->ifa_name != nullptr) {
      name = item->ifa_name;
      break;
    }
  }
  ::freeifaddrs(list);
  return name;
}

std::vector<UdpEndpoint::Subnet> UdpEndpoint::SubnetsBeside(std::string_view address) {
  const std::string name = InterfaceHolding(address);
  if (name.empty()) return {};
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::vector<Subnet> subnets;
  for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
    if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET) continue;
    if (item->ifa_name == nullptr || name != item->ifa_name) continue;
    Subnet subnet;
    subnet.address = ntohl(reinterpret_cast<const sockaddr_in*>(item->ifa_addr)->sin_addr.s_addr);
    if (item->ifa_netmask != nullptr && item->ifa_netmask->sa_family == AF_INET) {
      const std::uint32_t mask =
          ntohl(reinterpret_cast<const sockaddr_in*>(item->ifa_netmask)->sin_addr.s_addr);
      subnet.prefixLength = __builtin_popcount(mask);
    }
    subnets.push_back(subnet);
  }
  ::freeifaddrs(list);
  return subnets;
}

unsigned UdpEndpoint::InterfaceFlags(std::string_view name) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return 0;
  unsigned flags = 0;
  for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
    if (item->ifa_name != nullptr && name == item->ifa_name) {
      flags = item->ifa_flags;
      break;
    }
  }
  ::freeifaddrs(list);
  return flags;
}

std::uint32_t UdpEndpoint::RouteSourceVia(int fd, std::uint32_t address) {
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(9);  // any port: connect on UDP sends nothing
  destination.sin_addr.s_addr = htonl(address);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&destination), sizeof destination) != 0) {
    return 0;
  }
  sockaddr_in local{};
  socklen_t size = sizeof local;
  const bool named = ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0;
  // Dissolving the association unbinds the source it chose, so the next
  // address gets its own route's source rather than this one's.
  sockaddr none{};
  none.sa_family = AF_UNSPEC;
  ::connect(fd, &none, sizeof none);
  return named ? ntohl(local.sin_addr.s_addr) : 0;
}

LinkState UdpEndpoint::StateOfAddress(std::string_view address) {
  in_addr wanted{};
  if (!ToAddress(address, wanted)) return LinkState::Unknown;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return LinkState::Unknown;
  LinkState state = LinkState::NoAddress;
  for (const ifaddrs* item = list; item != nullptr; item = item->ifa_next) {
    if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET) continue;
    const auto* held = reinterpret_cast<const sockaddr_in*>(item->ifa_addr);
    if (held->sin_addr.s_addr != wanted.s_addr) continue;
    const bool up = (item->ifa_flags & IFF_UP) != 0 && (item->ifa_flags & IFF_RUNNING) != 0;
    state = up ? LinkState::Up : LinkState::Down;
    if (up) break;
  }
  ::freeifaddrs(list);
  return state;
}

void UdpEndpoint::Close(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace qm
