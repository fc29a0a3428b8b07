// Adapter enumeration over rtnetlink: one link dump for the interfaces, one
// address dump for their IPv4 addresses. Every message is length-checked
// before it is read; anything malformed fails the whole query.
#include <arpa/inet.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/adapters.h"

namespace qm {
namespace {

constexpr std::uint32_t kInfiniteLifetime = 0xFFFFFFFFu;  // INFINITY_LIFE_TIME
// Counts the first try too: three interrupted dumps in a row make the query fail.
constexpr int kDumpAttempts = 3;                   // a dump interrupted by a change is retried
constexpr std::size_t kReceiveBuffer = 64 * 1024;  // above the kernel's dump chunk size
// The size a peek reports is checked against this before the buffer grows, so one message batch
// can't ask for unbounded memory.
constexpr std::size_t kMaxReceiveBuffer = 16 * 1024 * 1024;
// Longer kind and driver names are dropped whole, not cut.
constexpr std::size_t kMaxKindLength = 32;

// One interface from the link dump. An empty kind makes Describe fall back to the hardware type.
struct Link {
  int index = 0;
  unsigned short type = 0;
  unsigned flags = 0;  // IFF_*
  std::string name;
  std::string kind;  // IFLA_INFO_KIND, e.g. "veth"
};

// One IPv4 address from the address dump, joined to its Link through index. An interface with
// several addresses has several entries, kept in dump order.
struct Address {
  int index = 0;
  std::string text;
  int prefixLength = 0;
  bool dynamic = false;
};

// Attributes of one message body: type -> payload. Later duplicates are
// ignored, as the first one is what the kernel means.
using Attributes = std::map<unsigned short, std::string_view>;

// Walks the attribute list and returns views into data, not copies, so the result must not outlive
// the receive buffer. Empty input gives an empty map; a length that does not fit gives nullopt.
std::optional<Attributes> ParseAttributes(std::string_view data) {
  Attributes attributes;
  while (!data.empty()) {
    if (data.size() < sizeof(rtattr)) return std::nullopt;
    rtattr header;
    std::memcpy(&header, data.data(), sizeof header);
    // The lower bound keeps the subtraction below from wrapping and makes each round advance, so a
    // zero length can't loop forever.
    if (header.rta_len < sizeof(rtattr) || header.rta_len > data.size()) return std::nullopt;
    std::string_view payload = data.substr(RTA_LENGTH(0), header.rta_len - RTA_LENGTH(0));
    // The mask strips the flag bits (nested, byte order) so that lookups by plain type match;
    // emplace keeps the first of duplicates.
    attributes.emplace(static_cast<unsigned short>(header.rta_type & NLA_TYPE_MASK), payload);
    // Attributes start on 4-byte boundaries: rta_len 7 means 3 payload bytes and a step of 8. If
    // only those 7 bytes are left, removing 8 would run past the end, hence the break.
    std::size_t step = RTA_ALIGN(header.rta_len);
    if (step >= data.size()) break;  // the last attribute may omit its padding
    data.remove_prefix(step);
  }
  return attributes;
}

// A NUL-terminated string attribute, cut at its first NUL.
std::string AttributeText(std::string_view payload) {
  // Without a NUL, find returns npos and the whole payload is taken.
  return std::string(payload.substr(0, payload.find('\0')));
}

// Space counts as unprintable here, and empty text passes, so callers that need a value test for
// emptiness themselves.
bool Printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// Owns one route netlink descriptor, closed by the destructor, which is why copying is deleted.
// Valid must be checked before Dump, as a failed constructor only leaves fd_ at -1.
class NetlinkSocket {
 public:
  NetlinkSocket() {
    fd_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd_ < 0) return;
    // The kernel always answers a dump; the time-out only guards against a hang.
    timeval timeout{2, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // nl_pid stays 0, which lets the kernel assign the socket's port id.
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      ::close(fd_);
      // Marks the socket invalid and keeps the destructor from closing the same descriptor twice.
      fd_ = -1;
    }
  }
  ~NetlinkSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  NetlinkSocket(const NetlinkSocket&) = delete;
  NetlinkSocket& operator=(const NetlinkSocket&) = delete;
  bool Valid() const { return fd_ >= 0; }

  // Interrupted means the dump reached its end but the tables changed meanwhile, so the answers
  // may be inconsistent and a retry makes sense. Failed covers send and receive errors, time-outs,
  // malformed data and refusals.
  enum class DumpResult { Done, Interrupted, Failed };

  // Sends one dump request and hands each answer's body to onMessage, which
  // returns false for a body it cannot read.
  template <typename Body, typename OnMessage>
  DumpResult Dump(std::uint16_t type, const Body& body, std::uint16_t answerType,
                  OnMessage&& onMessage) {
    struct {
      nlmsghdr header;
      Body body;
    } request{};
    // Header plus body: a 16-byte nlmsghdr and an 8-byte ifaddrmsg give 24.
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(Body));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    // The answers carry this number back, which is how the loop below tells them from those to an
    // earlier request.
    request.header.nlmsg_seq = ++sequence_;
    request.body = body;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    ssize_t sent;
    do {
      sent = ::sendto(fd_, &request, request.header.nlmsg_len, 0,
                      reinterpret_cast<sockaddr*>(&kernel), sizeof kernel);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(request.header.nlmsg_len)) return DumpResult::Failed;

    // Declared outside the loop because a dump spans several receives, and a mark on one message
    // spoils the whole dump.
    bool interrupted = false;
    for (;;) {
      // A peek tells the size of the next message batch, so that the buffer
      // can grow instead of truncating it.
      ssize_t pending = ::recv(fd_, nullptr, 0, MSG_PEEK | MSG_TRUNC);
      if (pending < 0 && errno == EINTR) continue;
      // A receive time-out also ends here, as EAGAIN, so a silent kernel fails the dump after two
      // seconds.
      if (pending < 0) return DumpResult::Failed;
      if (static_cast<std::size_t>(pending) > kMaxReceiveBuffer) return DumpResult::Failed;
      if (static_cast<std::size_t>(pending) > buffer_.size()) {
        buffer_.resize(static_cast<std::size_t>(pending));
      }
      sockaddr_nl from{};
      iovec iov{buffer_.data(), buffer_.size()};
      msghdr message{};
      message.msg_name = &from;
      message.msg_namelen = sizeof from;
      message.msg_iov = &iov;
      message.msg_iovlen = 1;
      ssize_t got = ::recvmsg(fd_, &message, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || (message.msg_flags & MSG_TRUNC) != 0) return DumpResult::Failed;
      // Port id 0 is the kernel's own. A datagram from another sender is dropped whole and the
      // wait goes on.
      if (message.msg_namelen != sizeof from || from.nl_pid != 0) continue;  // not the kernel

      std::string_view data(buffer_.data(), static_cast<std::size_t>(got));
      while (!data.empty()) {
        if (data.size() < sizeof(nlmsghdr)) return DumpResult::Failed;
        nlmsghdr header;
        std::memcpy(&header, data.data(), sizeof header);
        // As with attributes, the lower bound protects the subtraction below and guarantees
        // progress through the batch.
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > data.size()) {
          return DumpResult::Failed;
        }
        std::string_view payload = data.substr(NLMSG_HDRLEN, header.nlmsg_len - NLMSG_HDRLEN);
        std::size_t step = NLMSG_ALIGN(header.nlmsg_len);
        // Advances before the message is examined, so each continue below moves on to the next
        // one. The min covers a last message without its padding; payload stays valid because it
        // points into buffer_.
        data.remove_prefix(std::min(step, data.size()));
        if (header.nlmsg_seq != sequence_) continue;  // a stale answer
        // Tested before NLMSG_DONE so that a mark on the closing message counts too.
        if ((header.nlmsg_flags & NLM_F_DUMP_INTR) != 0) interrupted = true;
        if (header.nlmsg_type == NLMSG_DONE) {
          return interrupted ? DumpResult::Interrupted : DumpResult::Done;
        }
        if (header.nlmsg_type == NLMSG_ERROR) {
          if (payload.size() < sizeof(nlmsgerr)) return DumpResult::Failed;
          nlmsgerr error;
          std::memcpy(&error, payload.data(), sizeof error);
          if (error.error != 0) return DumpResult::Failed;
          continue;  // an acknowledgement
        }
        if (header.nlmsg_type == NLMSG_OVERRUN) return DumpResult::Failed;
        if (header.nlmsg_type != answerType) continue;  // NLMSG_NOOP and the like
        // The payload points into buffer_, which the next receive overwrites: the callback must
        // copy what it keeps.
        if (!onMessage(payload)) return DumpResult::Failed;
      }
    }
  }

 private:
  int fd_ = -1;
  std::uint32_t sequence_ = 0;
  // Grows to the largest batch seen and never shrinks; the views handed to callbacks point into
  // it.
  std::vector<char> buffer_ = std::vector<char>(kReceiveBuffer);
};

// Appends one Link. False means a malformed message and fails the whole dump; a missing name or
// kind is accepted and left empty.
bool ReadLink(std::string_view payload, std::vector<Link>& links) {
  if (payload.size() < NLMSG_ALIGN(sizeof(ifinfomsg))) return false;
  ifinfomsg info;
  std::memcpy(&info, payload.data(), sizeof info);
  auto attributes = ParseAttributes(payload.substr(NLMSG_ALIGN(sizeof(ifinfomsg))));
  if (!attributes) return false;
  Link link;
  link.index = info.ifi_index;
  link.type = info.ifi_type;
  link.flags = info.ifi_flags;
  if (auto name = attributes->find(IFLA_IFNAME); name != attributes->end()) {
    link.name = AttributeText(name->second);
  }
  if (auto linkInfo = attributes->find(IFLA_LINKINFO); linkInfo != attributes->end()) {
    // The link info payload is itself an attribute list, with the kind one level down.
    auto nested = ParseAttributes(linkInfo->second);
    if (!nested) return false;
    if (auto kind = nested->find(IFLA_INFO_KIND); kind != nested->end()) {
      std::string text = AttributeText(kind->second);
      if (text.size() <= kMaxKindLength && Printable(text)) link.kind = std::move(text);
    }
  }
  links.push_back(std::move(link));
  return true;
}

// Appends one Address. False means malformed and fails the dump, while true without an append
// skips an entry that is of no use here, such as another family.
bool ReadAddress(std::string_view payload, std::vector<Address>& addresses) {
  if (payload.size() < NLMSG_ALIGN(sizeof(ifaddrmsg))) return false;
  ifaddrmsg info;
  std::memcpy(&info, payload.data(), sizeof info);
  auto attributes = ParseAttributes(payload.substr(NLMSG_ALIGN(sizeof(ifaddrmsg))));
  if (!attributes) return false;
  if (info.ifa_family != AF_INET) return true;
  // IFA_LOCAL is the interface's own address; IFA_ADDRESS is the peer on a
  // point-to-point link and equals IFA_LOCAL elsewhere.
  auto found = attributes->find(IFA_LOCAL);
  if (found == attributes->end()) found = attributes->find(IFA_ADDRESS);
  // The exact size check is what lets the memcpy below fill an in_addr without reading past the
  // payload.
  if (found == attributes->end() || found->second.size() != sizeof(in_addr)) return true;
  in_addr raw;
  std::memcpy(&raw, found->second.data(), sizeof raw);
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &raw, text, sizeof text) == nullptr) return false;

  Address address;
  address.index = static_cast<int>(info.ifa_index);
  address.text = text;
  address.prefixLength = std::min<int>(info.ifa_prefixlen, 32);
  // Only the fallback for an entry without lifetimes. When they are present they decide: a valid
  // lifetime of 3600 seconds makes the address dynamic, 0xFFFFFFFF makes it not, whatever the flag
  // says.
  address.dynamic = (info.ifa_flags & IFA_F_PERMANENT) == 0;
  if (auto cache = attributes->find(IFA_CACHEINFO);
      cache != attributes->end() && cache->second.size() >= sizeof(ifa_cacheinfo)) {
    ifa_cacheinfo lifetimes;
    std::memcpy(&lifetimes, cache->second.data(), sizeof lifetimes);
    address.dynamic = lifetimes.ifa_valid != kInfiniteLifetime;
  }
  addresses.push_back(std::move(address));
  return true;
}

// A name that can stand as one path element under /sys/class/net.
bool SafeInterfaceName(const std::string& name) {
  // IFNAMSIZ is 16 and includes the terminating NUL, so 15 characters is the longest name
  // accepted.
  return !name.empty() && name.size() < IFNAMSIZ && name != "." && name != ".." &&
         Printable(name) && name.find('/') == std::string::npos;
}

// Returns at most the first 4096 bytes. A shorter file sets the stream's fail state, but gcount
// still gives the bytes read, so that is not treated as an error.
std::optional<std::string> ReadSmallFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::string text(4096, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

bool PathExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The driver and wireless flag from sysfs, trusted only when sysfs describes
// this very interface (inside a network namespace it may show another one).
void SysfsDetails(const Link& link, std::string& kind, std::string& driver) {
  // On the early returns kind and driver keep the caller's values, so "Ethernet" stands unless
  // sysfs says otherwise.
  if (!SafeInterfaceName(link.name)) return;
  const std::string base = "/sys/class/net/" + link.name;
  auto index = ReadSmallFile(base + "/ifindex");
  // atoi stops at the newline that ends the sysfs value.
  if (!index || std::atoi(index->c_str()) != link.index) return;
  if (PathExists(base + "/wireless") || PathExists(base + "/phy80211")) kind = "wireless";
  if (auto uevent = ReadSmallFile(base + "/device/uevent")) {
    std::string_view text = *uevent;
    constexpr std::string_view kDriverKey = "DRIVER=";
    // Goes line by line: "DRIVER=e1000e" yields "e1000e". After a last line without a newline,
    // start becomes size + 1, which ends the loop.
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (line.substr(0, kDriverKey.size()) == kDriverKey) {
        std::string_view value = line.substr(kDriverKey.size());
        if (!value.empty() && value.size() <= kMaxKindLength && Printable(value)) {
          driver = std::string(value);
        }
        // The first DRIVER line settles it, even when its value was rejected.
        break;
      }
      start = end + 1;
    }
  }
}

// An empty result means a type without a label; Describe then gives the name alone.
std::string HardwareKind(unsigned short type) {
  switch (type) {
    case ARPHRD_LOOPBACK:
      return "loopback";
    case ARPHRD_ETHER:
      return "Ethernet";
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
      return "wireless";
    case ARPHRD_PPP:
      return "PPP";
    case ARPHRD_INFINIBAND:
      return "InfiniBand";
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
      return "tunnel";
    case ARPHRD_CAN:
      return "CAN";
    default:
      return "";
  }
}

// Builds texts such as "eth0 (Ethernet, e1000e)", "veth1 (veth)" or, for a nameless link with
// index 7 and no known kind, "if7". AdapterName cuts at the first " (", so that separator must
// stay as it is.
std::string Describe(const Link& link) {
  std::string name = link.name.empty() ? "if" + std::to_string(link.index) : link.name;
  std::string kind = link.kind;
  std::string driver;
  if (kind.empty()) {
    kind = HardwareKind(link.type);
    // Wireless interfaces usually report the Ethernet type as well, so only sysfs can tell the two
    // apart.
    if (link.type == ARPHRD_ETHER) SysfsDetails(link, kind, driver);
  }
  if (kind.empty()) return name;
  if (!driver.empty()) return name + " (" + kind + ", " + driver + ")";
  return name + " (" + kind + ")";
}

// Runs a dump until it completes uninterrupted. Each attempt opens a new socket, so unread answers
// of the previous one can't mix in, and calls reset first to discard partial results. Only an
// interruption is retried. After false the caller's container may hold partial data and must not
// be used.
template <typename Body, typename OnMessage>
bool DumpWithRetry(std::uint16_t type, const Body& body, std::uint16_t answerType,
                   OnMessage&& onMessage, auto&& reset) {
  for (int attempt = 0; attempt < kDumpAttempts; ++attempt) {
    NetlinkSocket socket;
    if (!socket.Valid()) return false;
    reset();
    switch (socket.Dump(type, body, answerType, onMessage)) {
      case NetlinkSocket::DumpResult::Done:
        return true;
      case NetlinkSocket::DumpResult::Failed:
        return false;
      case NetlinkSocket::DumpResult::Interrupted:
        break;
    }
  }
  return false;
}

}  // namespace

// Asks for the whole IPv4 neighbour table and filters by interface in the callback, since the
// request carries no index.
std::optional<NeighbourTable> QueryNeighbours(int interfaceIndex) {
  NeighbourTable table;
  ndmsg request{};
  request.ndm_family = AF_INET;
  auto read = [&](std::string_view payload) {
    if (payload.size() < NLMSG_ALIGN(sizeof(ndmsg))) return false;
    ndmsg info;
    std::memcpy(&info, payload.data(), sizeof info);
    if (info.ndm_family != AF_INET || info.ndm_ifindex != interfaceIndex) return true;
    auto attributes = ParseAttributes(payload.substr(NLMSG_ALIGN(sizeof(ndmsg))));
    if (!attributes) return false;
    auto destination = attributes->find(NDA_DST);
    if (destination == attributes->end() || destination->second.size() != sizeof(in_addr)) {
      return true;
    }
    in_addr raw;
    std::memcpy(&raw, destination->second.data(), sizeof raw);
    const std::uint32_t address = ntohl(raw.s_addr);
    constexpr unsigned kResolved =
        NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE | NUD_PERMANENT | NUD_NOARP;
    // The states are bits, tested as a mask. An entry in none of the states named here goes into
    // neither set.
    if ((info.ndm_state & kResolved) != 0) {
      table.resolved.insert(address);
    } else if ((info.ndm_state & (NUD_INCOMPLETE | NUD_FAILED)) != 0) {
      table.unresolved.insert(address);
    }
    return true;
  };
  if (!DumpWithRetry(RTM_GETNEIGH, request, RTM_NEWNEIGH, read, [&] { table = {}; })) {
    return std::nullopt;
  }
  return table;
}

// Takes two separate dumps, links then addresses, and joins them by interface index. An address
// whose interface is not in the link dump is left out. If either dump fails the result is nullopt,
// never a partial list.
std::optional<std::vector<AdapterInfo>> QuerySystemAdapters() {
  std::vector<Link> links;
  ifinfomsg linkRequest{};
  linkRequest.ifi_family = AF_UNSPEC;
  if (!DumpWithRetry(
          RTM_GETLINK, linkRequest, RTM_NEWLINK,
          [&](std::string_view payload) { return ReadLink(payload, links); },
          [&] { links.clear(); })) {
    return std::nullopt;
  }

  std::vector<Address> addresses;
  ifaddrmsg addressRequest{};
  addressRequest.ifa_family = AF_INET;
  if (!DumpWithRetry(
          RTM_GETADDR, addressRequest, RTM_NEWADDR,
          [&](std::string_view payload) { return ReadAddress(payload, addresses); },
          [&] { addresses.clear(); })) {
    return std::nullopt;
  }

  // The declaration promises index order, so it is established here rather than taken from the
  // dump.
  std::stable_sort(links.begin(), links.end(),
                   [](const Link& a, const Link& b) { return a.index < b.index; });
  std::vector<AdapterInfo> adapters;
  adapters.reserve(links.size());
  for (const Link& link : links) {
    AdapterInfo adapter;
    adapter.Description = Describe(link);
    // The value HasIpv4 reads as no address; it stays when the loop below finds none.
    adapter.Address = "0.0.0.0";
    adapter.Loopback = link.type == ARPHRD_LOOPBACK || (link.flags & IFF_LOOPBACK) != 0;
    // IFF_RUNNING: up, and the link has a carrier (or cannot tell).
    adapter.Up = (link.flags & IFF_UP) != 0 && (link.flags & IFF_RUNNING) != 0;
    // The dump lists each interface's addresses primary first.
    for (const Address& address : addresses) {
      if (address.index != link.index) continue;
      if (adapter.Addresses.empty()) {
        adapter.Address = address.text;
        adapter.DhcpEnabled = address.dynamic;
      }
      adapter.Addresses.push_back({address.text, address.prefixLength});
    }
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

}  // namespace qm
