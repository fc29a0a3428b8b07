/*
 * Plays a whole population of readers through one UDP socket and one thread. Start binds the
 * socket and launches Run, which polls it, lets DrainSocket read what came in and passes each
 * datagram to Handle, at once or after the common delay. Handle finds the readers reached, by
 * destination address or by MAC tail, and their answers gather in a queue that Flush sends in
 * batches, each from its reader's own address. Set requests rewrite a reader's record, and
 * AfterSet may then move it to a new address. The mutex covers what other threads may read
 * meanwhile: the readers' settings and the recorded datagrams.
 */
#include "simulator.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "base/text.h"

namespace qm::sim {
namespace {

// The code of a datagram is its byte 3, the one Handle switches on. Misbehave relies on all these
// codes lying within 0xF4..0xFD when it keeps random datagrams clear of them.
constexpr std::uint8_t kExtendedVersionQuery = 0xF4;
constexpr std::uint8_t kExtendedVersionResponse = 0xF5;
constexpr std::uint8_t kFirmwareQuery = 0xF6;
constexpr std::uint8_t kFirmwareResponse = 0xF7;
constexpr std::uint8_t kConfigurationQuery = 0xF8;
constexpr std::uint8_t kConfigurationResponse = 0xF9;
constexpr std::uint8_t kSetConfigurationResponse = 0xFB;
constexpr std::uint8_t kIpSetupRequest = 0xFC;
constexpr std::uint8_t kSetConfigurationRequest = 0xFD;

constexpr std::size_t kQueryLength = 4;
constexpr std::size_t kFirmwareLength = 30;
constexpr std::size_t kExtendedLength = 33;
constexpr std::size_t kRecordLength = 120;
// Four bytes of header and the record, 124 in all; the configuration reply and the
// set-configuration request share this layout.
constexpr std::size_t kConfigurationLength = 4 + kRecordLength;
// Bytes 0-3 are the header, the tag starts at 4, the two MAC bytes are at 14 and 15, and the new
// address is at 16-19.
constexpr std::size_t kIpSetupLength = 20;
constexpr std::size_t kExtendedTextOffset = 16;
constexpr std::size_t kMaxExtendedText = kExtendedLength - kExtendedTextOffset;
constexpr char kIpSetupTag[] = "IP-SETUP";

constexpr std::size_t kMaxDatagram = 65536;
constexpr std::size_t kMaxRecorded = 100000;  // a flood must not eat the memory
constexpr int kMaxReceivesPerWake = 4096;     // then look at the stop event again
constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;
constexpr std::size_t kSendBatch = 256;  // replies per sendmmsg

// Takes the address as s_addr stores it; a value in host byte order must go through htonl first.
std::string AddressText(std::uint32_t networkOrder) {
  in_addr address{};
  address.s_addr = networkOrder;
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

// On failure networkOrder is left as it was, so a Reader with a bad address keeps source 0 and
// valid false.
bool ParseAddress(const std::string& text, std::uint32_t& networkOrder) {
  in_addr address{};
  if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return false;
  networkOrder = address.s_addr;
  return true;
}

std::string MacText(const std::array<std::uint8_t, 6>& mac) {
  // Six pairs and five dashes make 17 characters, and the terminating zero is the 18th.
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return text;
}

// The key of byMacTail_: a MAC ending in 01-02 gives 0x0102. Handle builds the same number from
// bytes 14 and 15 of an IP-setup request, so the two must keep the same byte order.
std::uint16_t MacTail(const std::array<std::uint8_t, 6>& mac) {
  return static_cast<std::uint16_t>((mac[4] << 8) | mac[5]);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsIpSetup(std::span<const std::uint8_t> datagram) {
  // The length is tested first, so that the code and the tag are read only from a datagram long
  // enough to hold them. The tag is compared without its terminating zero, 8 bytes.
  return datagram.size() == kIpSetupLength && datagram[3] == kIpSetupRequest &&
         std::memcmp(datagram.data() + 4, kIpSetupTag, sizeof kIpSetupTag - 1) == 0;
}

// A static loopback address a moved reader can answer from.
bool UsableLoopback(const std::uint8_t* octets) {
  std::uint32_t host = (std::uint32_t{octets[0]} << 24) | (std::uint32_t{octets[1]} << 16) |
                       (std::uint32_t{octets[2]} << 8) | octets[3];
  return octets[0] == 127 && host != 0x7F000000u && host != 0x7FFFFFFFu;
}

// Whether an interface of the simulator's namespace has this address, so a
// moved reader can answer from it (readers behind a router, say, each with a
// /32 of its own on the readers' interface).
bool AssignedHere(const std::uint8_t* octets) {
  std::uint32_t wanted = 0;
  // The octets are already in network byte order, so the copied value can be compared with s_addr
  // directly.
  std::memcpy(&wanted, octets, sizeof wanted);
  if (wanted == 0) return false;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
    // getifaddrs also lists interfaces without an address, where ifa_addr is null, and other
    // families, for which the cast below would be wrong.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    found = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr == wanted;
  }
  ::freeifaddrs(list);
  return found;
}

}  // namespace

// A reader's record and its replies, built once so that answering a
// broadcast is one sendmsg per reader.
struct Simulator::Reader {
  ReaderConfig config;
  // A constructor has no result to return, so a bad address is noted here and Start refuses it.
  bool valid = false;
  std::uint32_t source = 0;     // the address it answers from, network byte order
  unsigned interfaceIndex = 0;  // broadcasts only from this interface; 0: any
  // The three replies start as zeros, and bytes the constructor does not fill are sent as zero.
  std::array<std::uint8_t, kFirmwareLength> firmware{};
  std::array<std::uint8_t, kExtendedLength> extended{};
  std::array<std::uint8_t, kConfigurationLength> configuration{};

  // Lays out the firmware reply: code at 3, version at 7, identification at 8-9 and the MAC at
  // 24-29, which are its last bytes. An identification shorter than two bytes leaves the rest
  // zero.
  explicit Reader(ReaderConfig c) : config(std::move(c)) {
    valid = ParseAddress(config.address, source);
    firmware[3] = kFirmwareResponse;
    firmware[7] = config.version;
    for (std::size_t i = 0; i < 2 && i < config.id.size(); ++i) {
      firmware[8 + i] = static_cast<std::uint8_t>(config.id[i]);
    }
    std::copy(config.mac.begin(), config.mac.end(), firmware.begin() + 24);
    extended[3] = kExtendedVersionResponse;
    // Text beyond 17 bytes is cut, as it would run past the end of the array; shorter text is
    // followed by zeros.
    std::size_t textLength = std::min(config.extendedVersion.size(), kMaxExtendedText);
    std::memcpy(extended.data() + kExtendedTextOffset, config.extendedVersion.data(), textLength);
    RebuildConfiguration();
  }

  // Must be called after every change to config.record, or configuration queries would go on being
  // answered with the old record. Once the thread runs, it is called with the mutex held.
  void RebuildConfiguration() {
    configuration[3] = kConfigurationResponse;
    std::copy(config.record.begin(), config.record.end(), configuration.begin() + 4);
  }
};

// Gives consecutive or shared addresses and a different MAC to each reader, and leaves the other
// fields at their defaults. A count of zero or less gives an empty list.
std::vector<ReaderConfig> MakeReaders(int count, const std::string& firstAddress,
                                      Addressing addressing) {
  std::vector<ReaderConfig> readers;
  if (count <= 0) return readers;
  std::uint32_t first = 0;
  const bool valid = ParseAddress(firstAddress, first);
  readers.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ReaderConfig reader;
    // An address that does not parse is kept as it is; Start() refuses it.
    const std::uint32_t offset =
        addressing == Addressing::Shared ? 0 : static_cast<std::uint32_t>(i);
    reader.address = valid ? AddressText(htonl(ntohl(first) + offset)) : firstAddress;
    const std::uint32_t number = static_cast<std::uint32_t>(i) + 1;
    // The last three bytes are the reader's number counted from 1: reader 1 ends in 00-00-01 and
    // reader 258 in 00-01-02.
    reader.mac = {0x02,
                  0x51,
                  0x4D,
                  static_cast<std::uint8_t>(number >> 16),
                  static_cast<std::uint8_t>(number >> 8),
                  static_cast<std::uint8_t>(number)};
    readers.push_back(std::move(reader));  // record all zero: 0.0.0.0, every mode on
  }
  return readers;
}

std::optional<std::array<std::uint8_t, 6>> ParseMac(std::string_view text) {
  // Six pairs of hex digits and five separators.
  if (text.size() != 17 || (text[2] != '-' && text[2] != ':')) return std::nullopt;
  std::array<std::uint8_t, 6> mac{};
  for (std::size_t i = 0; i < mac.size(); ++i) {
    const int high = HexDigit(text[3 * i]);
    const int low = HexDigit(text[3 * i + 1]);
    // The first separator decides for the others, so a mix of '-' and ':' is refused. No separator
    // follows the last pair, and for i = 5 the index would be 17, past the end; the test i < 5
    // prevents that.
    if (high < 0 || low < 0 || (i < 5 && text[3 * i + 2] != text[2])) return std::nullopt;
    mac[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return mac;
}

// "1b5b" gives the two bytes 0x1B 0x5B. An odd number of digits or any other character gives
// nullopt, but empty text gives an empty string, so callers must check the size. The result can
// contain zero bytes.
std::optional<std::string> ParseHexBytes(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high << 4 | low));
  }
  return bytes;
}

// loss_ takes its seed from options_, because the parameter has been moved from by then; options_
// must therefore be declared before loss_ in the class. random_ has a fixed seed, so the garbage
// datagrams repeat from run to run.
Simulator::Simulator(Options options)
    : options_(std::move(options)),
      outgoing_(kSendBatch),
      buffer_(kMaxDatagram),
      random_(0x514D),
      loss_(options_.dropSeed) {
  readers_.reserve(options_.readers.size());
  for (const ReaderConfig& config : options_.readers) readers_.emplace_back(config);
  // Both indexes hold positions in readers_, so its order must not change from here on. Readers
  // sharing an address are found under one key. MACs stay as they are, while AfterSet updates
  // byAddress_ when a reader moves.
  for (std::size_t i = 0; i < readers_.size(); ++i) {
    byAddress_[readers_[i].source].insert(i);
    byMacTail_[MacTail(readers_[i].config.mac)].push_back(i);
  }
  if (!options_.setReplier.empty()) {
    setReplierValid_ = ParseAddress(options_.setReplier, setReplierSource_);
  }
}

// Destroying a std::thread that is still joinable ends the program, so the thread has to be
// stopped and joined first.
Simulator::~Simulator() { Stop(); }

// Returns 0 or an errno value. Addresses and interfaces are checked before the socket is opened,
// and a later failure closes what was opened, so Start can be tried again. While a thread has not
// been joined by Stop it returns EALREADY.
int Simulator::Start() {
  if (thread_.joinable()) return EALREADY;
  std::uint32_t listen = 0;
  if (!ParseAddress(options_.listenAddress, listen) || !setReplierValid_) return EINVAL;
  for (Reader& reader : readers_) {
    if (!reader.valid) return EINVAL;
    reader.interfaceIndex = 0;
    if (reader.config.interface.empty()) continue;
    // The index is looked up anew at each start. No interface has index 0, so 0 can stand both for
    // a failed lookup and, in the reader, for no restriction.
    reader.interfaceIndex = ::if_nametoindex(reader.config.interface.c_str());
    if (reader.interfaceIndex == 0) return ENODEV;
  }

  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd_ < 0) {
    int error = errno;
    fd_ = -1;
    return error;
  }
  const int on = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // The destination tells a broadcast from a unicast to one reader.
  ::setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  // SO_RCVBUFFORCE may exceed the system's limit but needs privileges; without them the plain
  // option asks for as much as the limit allows. A larger buffer holds more of a burst while the
  // thread is busy answering.
  if (::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBufferBytes,
                   sizeof kReceiveBufferBytes) != 0) {
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(options_.port);
  local.sin_addr.s_addr = listen;
  int error = 0;
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    error = errno;
  } else {
    // Stop writes to this descriptor to wake the thread out of poll, which may be waiting without
    // a timeout.
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) error = errno;
  }
  if (error == 0) {
    try {
      // The thread comes last because Run reads both descriptors as soon as it starts.
      thread_ = std::thread(&Simulator::Run, this);
    } catch (const std::system_error& e) {
      // Zero would read as success to the caller, so an exception without a code is reported as
      // EAGAIN.
      error = e.code().value() != 0 ? e.code().value() : EAGAIN;
    }
  }
  if (error != 0) {
    ::close(fd_);
    fd_ = -1;
    if (stopFd_ >= 0) ::close(stopFd_);
    stopFd_ = -1;
  }
  return error;
}

// May be called again or without a start: it then finds no thread and both descriptors at -1. The
// order matters: wake the thread, join it, then close, since the thread uses both descriptors
// until it ends.
void Simulator::Stop() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    while (::write(stopFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  if (fd_ >= 0) ::close(fd_);
  if (stopFd_ >= 0) ::close(stopFd_);
  fd_ = -1;
  stopFd_ = -1;
  // Requests still waiting for the common delay are dropped, so a later Start does not answer
  // them.
  pending_.clear();
}

// Returns a copy made under the lock, because the simulator's thread may be appending at the same
// moment.
std::vector<Received> Simulator::ReceivedDatagrams() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void Simulator::ClearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

// Shows the settings as they are now, with the records and addresses that set requests have
// changed, in the order of readers_.
std::vector<ReaderConfig> Simulator::Readers() const {
  std::lock_guard lock(mutex_);
  std::vector<ReaderConfig> readers;
  readers.reserve(readers_.size());
  for (const Reader& reader : readers_) readers.push_back(reader.config);
  return readers;
}

// Sends at once instead of through the queue, which belongs to the simulator's thread and has no
// lock. The port is in host byte order. Returns ENOTCONN when not started, EINVAL for an address
// that does not parse, or the error of the send.
int Simulator::SendFrom(const std::string& from, const std::string& to, std::uint16_t port,
                        std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return ENOTCONN;
  std::uint32_t source = 0;
  std::uint32_t destination = 0;
  if (!ParseAddress(from, source) || !ParseAddress(to, destination)) return EINVAL;
  return Send(source, bytes.data(), bytes.size(), destination, port);
}

void Simulator::Queue(std::uint32_t source, const void* data, std::size_t length,
                      std::uint32_t to, std::uint16_t toPort) {
  // A full batch of 256 is sent first to make room, so nothing queued is dropped.
  if (outgoingCount_ == outgoing_.size()) Flush();
  Outgoing& slot = outgoing_[outgoingCount_++];
  slot.source = source;
  slot.to = to;
  slot.toPort = toPort;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The bytes are copied, so callers can pass arrays of their own that end with the call. Null
  // data gives an empty datagram whatever the length. The slots are used again and again, which
  // saves most allocations.
  slot.bytes.assign(bytes, bytes + (data != nullptr ? length : 0));
}

void Simulator::Flush() {
  struct Control {
    // A control buffer has to be aligned for cmsghdr, and each message needs one of its own, as
    // each carries a different source address.
    alignas(cmsghdr) char bytes[CMSG_SPACE(sizeof(in_pktinfo))];
  };
  const std::size_t count = outgoingCount_;
  outgoingCount_ = 0;
  if (count == 0) return;
  // All four arrays get their full size here because the message headers below point into them;
  // growing one later would leave those pointers dangling.
  std::vector<sockaddr_in> destinations(count);
  std::vector<iovec> iovs(count);
  std::vector<Control> controls(count);
  std::vector<mmsghdr> messages(count);
  static std::uint8_t nothing = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Outgoing& out = outgoing_[i];
    destinations[i] = {};
    destinations[i].sin_family = AF_INET;
    destinations[i].sin_port = htons(out.toPort);
    destinations[i].sin_addr.s_addr = out.to;
    iovs[i] = {out.bytes.empty() ? &nothing : const_cast<std::uint8_t*>(out.bytes.data()),
               out.bytes.size()};
    controls[i] = {};
    msghdr& message = messages[i].msg_hdr;
    messages[i].msg_len = 0;
    message = {};
    message.msg_name = &destinations[i];
    message.msg_namelen = sizeof destinations[i];
    message.msg_iov = &iovs[i];
    message.msg_iovlen = 1;
    message.msg_control = controls[i].bytes;
    message.msg_controllen = sizeof controls[i].bytes;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // ipi_spec_dst sets the source address of the datagram; the interface index stays 0, so
    // routing chooses the way out.
    info.ipi_spec_dst.s_addr = out.source;
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
  }
  std::size_t done = 0;
  // sendmmsg may send fewer than asked, and it reports an error only when the first one fails.
  // With 5 queued and 2 sent, the next call starts at the third; if that fails it is counted and
  // skipped, and the fourth follows.
  while (done < count) {
    const int sent = ::sendmmsg(fd_, messages.data() + done, static_cast<unsigned>(count - done),
                                MSG_NOSIGNAL);
    if (sent > 0) {
      done += static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else {
      // The first datagram failed: count it and go on with the rest, as
      // one sendmsg each would.
      sendFailures_.fetch_add(1);
      ++done;
    }
  }
}

// Sends one datagram immediately and returns 0 or the errno value; a failure is also added to
// sendFailures_. Null data is replaced by a valid pointer and is meant for length 0.
int Simulator::Send(std::uint32_t source, const void* data, std::size_t length, std::uint32_t to,
                    std::uint16_t toPort) {
  static const std::uint8_t kNothing = 0;
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(toPort);
  destination.sin_addr.s_addr = to;
  iovec iov{const_cast<void*>(data != nullptr ? data : &kNothing), length};
  // IP_PKTINFO's ipi_spec_dst picks the source address, so each reader
  // answers from its own address through the one socket.
  union {
    cmsghdr align;
    char bytes[CMSG_SPACE(sizeof(in_pktinfo))];
  } control{};
  msghdr message{};
  message.msg_name = &destination;
  message.msg_namelen = sizeof destination;
  message.msg_iov = &iov;
  message.msg_iovlen = 1;
  message.msg_control = control.bytes;
  message.msg_controllen = sizeof control.bytes;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = IPPROTO_IP;
  header->cmsg_type = IP_PKTINFO;
  header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  in_pktinfo info{};
  info.ipi_spec_dst.s_addr = source;
  std::memcpy(CMSG_DATA(header), &info, sizeof info);
  for (;;) {
    if (::sendmsg(fd_, &message, MSG_NOSIGNAL) >= 0) return 0;
    if (errno != EINTR) break;
  }
  // errno is saved before anything else can change it.
  int error = errno;
  sendFailures_.fetch_add(1);
  return error;
}

void Simulator::Reply(const Reader& reader, const std::uint8_t* data, std::size_t length,
                      std::uint32_t to, std::uint16_t toPort, bool lossy) {
  // The draw lies in 0-99, so at 25 percent the values 0-24 lose the reply, and at 100 every value
  // does. Numbers are drawn for lossy replies alone, so the same seed and the same order of
  // replies give the same losses.
  if (lossy && options_.dropPercent > 0 &&
      static_cast<int>(loss_() % 100) < options_.dropPercent) {
    return;
  }
  if (reader.config.replyDelayMs > 0) {
    // Source and bytes are stored as they are now, so a set request that changes the reader
    // meanwhile does not alter a reply already on its way.
    delayed_.emplace(
        std::chrono::steady_clock::now() + std::chrono::milliseconds(reader.config.replyDelayMs),
        DelayedReply{reader.source, to, toPort, std::vector<std::uint8_t>(data, data + length)});
    return;
  }
  Queue(reader.source, data, length, to, toPort);
}

void Simulator::SendDueReplies() {
  const auto now = std::chrono::steady_clock::now();
  // delayed_ is ordered by due time, so the loop can stop at the first reply that is not due.
  // Queue copies the bytes before the entry is erased.
  while (!delayed_.empty() && delayed_.begin()->first <= now) {
    const DelayedReply& reply = delayed_.begin()->second;
    Queue(reply.source, reply.bytes.data(), reply.bytes.size(), reply.to, reply.toPort);
    delayed_.erase(delayed_.begin());
  }
}

void Simulator::Run() {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
  for (;;) {
    // With nothing waiting, -1 lets poll sleep until a datagram or the stop event arrives.
    int timeout = -1;
    auto waitFor = [&](std::chrono::steady_clock::time_point due) {
      // Rounds up, as poll counts whole milliseconds: with 0.4 ms left, rounding down would give 0
      // and make the loop spin until the time came. A time already past becomes 0, because a
      // negative timeout would wait without end.
      auto wait =
          std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
      const int ms = static_cast<int>(std::max<std::int64_t>(0, wait.count()));
      timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
    // The first entry is the earliest, since every request waits the same time and they are queued
    // as they arrive.
    if (!pending_.empty()) waitFor(pending_.front().due);
    if (!delayed_.empty()) waitFor(delayed_.begin()->first);
    int ready = ::poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) return;
    // Ends the loop before any more work is done; replies still waiting are not sent.
    if (ready > 0 && fds[1].revents != 0) return;
    // Left in place, the error would make each poll return immediately.
    if (ready > 0 && (fds[0].revents & POLLERR) != 0) {
      int pendingError = 0;
      socklen_t size = sizeof pendingError;
      ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &pendingError, &size);  // clears it
    }
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) DrainSocket();
    const auto now = std::chrono::steady_clock::now();
    while (!pending_.empty() && pending_.front().due <= now) {
      Pending job = std::move(pending_.front());
      pending_.pop_front();
      Handle(job.bytes, job.from, job.fromPort, job.toKnown, job.to, job.arrivedOn);
    }
    SendDueReplies();
    // Everything queued in this turn has to leave here, because the next poll may sleep for a long
    // time.
    Flush();
  }
}

void Simulator::DrainSocket() {
  for (int count = 0; count < kMaxReceivesPerWake; ++count) {
    sockaddr_in from{};
    iovec iov{buffer_.data(), buffer_.size()};
    union {
      cmsghdr align;
      char bytes[CMSG_SPACE(sizeof(in_pktinfo)) + 64];
    } control{};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &iov;
    message.msg_iovlen = 1;
    message.msg_control = control.bytes;
    message.msg_controllen = sizeof control.bytes;
    // The socket itself is blocking, so MSG_DONTWAIT is what makes the loop end once the queue is
    // empty instead of hanging there, deaf to the stop event.
    ssize_t got = ::recvmsg(fd_, &message, MSG_DONTWAIT);
    if (got < 0) {
      if (errno == EINTR) continue;
      return;  // drained, or an error the next poll reports
    }
    const std::size_t length = std::min(static_cast<std::size_t>(got), buffer_.size());
    std::span<const std::uint8_t> datagram(buffer_.data(), length);

    bool toKnown = false;
    std::uint32_t to = 0;
    unsigned arrivedOn = 0;
    // Looks for the IP_PKTINFO data that Start asked for: the destination address in the datagram
    // and the interface it came in on. If it is missing, toKnown stays false and Handle treats the
    // datagram as a broadcast.
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO &&
          header->cmsg_len >= CMSG_LEN(sizeof(in_pktinfo))) {
        in_pktinfo info;
        std::memcpy(&info, CMSG_DATA(header), sizeof info);
        to = info.ipi_addr.s_addr;
        toKnown = true;
        arrivedOn = static_cast<unsigned>(info.ipi_ifindex);
      }
    }
    const std::uint32_t source = message.msg_namelen >= sizeof from ? from.sin_addr.s_addr : 0;
    const std::uint16_t sourcePort = message.msg_namelen >= sizeof from ? ntohs(from.sin_port) : 0;

    // Every reply to the datagrams before this one is out before it counts
    // as received: who waits to see it received sees those replies too.
    Flush();
    if (options_.record || options_.onReceive) {
      char name[IF_NAMESIZE] = {};
      Received received{AddressText(source), sourcePort, toKnown ? AddressText(to) : "",
                        std::vector<std::uint8_t>(datagram.begin(), datagram.end()),
                        arrivedOn != 0 && ::if_indextoname(arrivedOn, name) ? name : ""};
      // Called without the mutex held, so the callback can itself call Readers or
      // ReceivedDatagrams without a deadlock.
      if (options_.onReceive) options_.onReceive(received);
      if (options_.record) {
        std::lock_guard lock(mutex_);
        // Once the limit is reached the oldest datagrams are kept and new ones are not recorded,
        // though they are still answered.
        if (received_.size() < kMaxRecorded) received_.push_back(std::move(received));
      }
    }

    // Stands before the common delay and outside Handle, so the set replier answers ahead of the
    // readers and even when they are silent.
    ConfirmForOthers(datagram, source, sourcePort, toKnown, to);
    if (options_.replyDelayMs > 0) {
      // The bytes are copied because buffer_ is overwritten by the next datagram.
      pending_.push_back(Pending{
          std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.replyDelayMs),
          source, sourcePort, toKnown, to, arrivedOn,
          std::vector<std::uint8_t>(datagram.begin(), datagram.end())});
    } else {
      Handle(datagram, source, sourcePort, toKnown, to, arrivedOn);
    }
  }
}

void Simulator::Handle(std::span<const std::uint8_t> datagram, std::uint32_t from,
                       std::uint16_t fromPort, bool toKnown, std::uint32_t to, unsigned arrivedOn) {
  // The length test makes reading byte 3 below valid.
  if (options_.silent || datagram.size() < kQueryLength) return;
  // Without the destination every reader takes it for a broadcast.
  const bool broadcast = !toKnown || to == htonl(INADDR_BROADCAST);
  auto addressed = [&](const Reader& reader) {
    if (!broadcast) return reader.source == to;
    // The interface matters for broadcasts only. A datagram to the reader's own address gets
    // through on any interface.
    return reader.interfaceIndex == 0 || reader.interfaceIndex == arrivedOn;
  };
  // Each reader the datagram reaches, in the order of readers_.
  auto forEachAddressed = [&](auto&& answer) {
    if (broadcast) {
      for (std::size_t i = 0; i < readers_.size(); ++i) {
        if (addressed(readers_[i])) answer(i);
      }
      return;
    }
    const auto there = byAddress_.find(to);
    // No reader has this address, so nobody answers.
    if (there == byAddress_.end()) return;
    for (std::size_t i : there->second) answer(i);
  };

  switch (datagram[3]) {
    case kFirmwareQuery:
      if (datagram.size() != kQueryLength) return;
      forEachAddressed([&](std::size_t i) {
        const Reader& reader = readers_[i];
        // Entry 0 sends its odd datagrams ahead of its proper reply, and only when the query
        // reaches it.
        if (i == 0) Misbehave(reader, from, fromPort);
        Reply(reader, reader.firmware.data(), reader.firmware.size(), from, fromPort, false);
      });
      return;
    case kExtendedVersionQuery:
      if (datagram.size() != kQueryLength) return;
      forEachAddressed([&](std::size_t i) {
        const Reader& reader = readers_[i];
        Reply(reader, reader.extended.data(), reader.extended.size(), from, fromPort, true);
      });
      return;
    case kConfigurationQuery:
      if (datagram.size() != kQueryLength || !options_.answerConfiguration) return;
      forEachAddressed([&](std::size_t i) {
        const Reader& reader = readers_[i];
        if (!reader.config.answersConfiguration) return;
        // A configured length of 0 means the full 124 bytes; a larger one is cut to that, so the
        // reply cannot read past the array.
        const std::size_t length = reader.config.configurationLength;
        Reply(reader, reader.configuration.data(),
              length > 0 ? std::min(length, reader.configuration.size())
                         : reader.configuration.size(),
              from, fromPort, true);
      });
      return;
    case kSetConfigurationRequest: {
      // Only a request sent to the reader's own address re-addresses it.
      if (datagram.size() != kConfigurationLength || broadcast) return;
      const auto there = byAddress_.find(to);
      if (there == byAddress_.end()) return;
      // A copy: readers given a new address leave that set as they go.
      const std::vector<std::size_t> targets(there->second.begin(), there->second.end());
      for (std::size_t i : targets) {
        {
          // The lock is for Readers, which may copy the record from another thread. It is released
          // before AfterSet, which takes the same mutex itself.
          std::lock_guard lock(mutex_);
          std::copy(datagram.begin() + 4, datagram.end(), readers_[i].config.record.begin());
          readers_[i].RebuildConfiguration();
        }
        AfterSet(i, "SetConfigurationRequest", from, fromPort);
      }
      return;
    }
    case kIpSetupRequest: {
      if (!IsIpSetup(datagram)) return;
      const auto matching =
          byMacTail_.find(static_cast<std::uint16_t>(datagram[14] << 8 | datagram[15]));
      if (matching == byMacTail_.end()) return;
      // Every reader whose MAC ends in these two bytes takes it, as real
      // readers do, whatever the first four.
      for (std::size_t i : matching->second) {
        Reader& reader = readers_[i];
        // A matching MAC is not enough; the datagram must also reach the reader by address or by
        // broadcast. The list being walked is indexed by MAC, so a reader that moves in AfterSet
        // does not disturb it.
        if (!addressed(reader)) continue;
        {
          std::lock_guard lock(mutex_);
          // Only the four address bytes of the record change; subnet bits, gateway and the rest
          // stay.
          std::copy(datagram.begin() + 16, datagram.begin() + 20, reader.config.record.begin());
          reader.RebuildConfiguration();
        }
        AfterSet(i, "IpSetupRequest", from, fromPort);
      }
      return;
    }
    default:
      return;  // replies, echoes and anything unknown
  }
}

void Simulator::ConfirmForOthers(std::span<const std::uint8_t> datagram, std::uint32_t from,
                                 std::uint16_t fromPort, bool toKnown, std::uint32_t to) {
  if (options_.setReplier.empty() || datagram.size() < kQueryLength) return;
  const char* request = nullptr;
  // Any known unicast destination will do, even one where no reader lives. An IP-setup request is
  // taken with any destination, broadcasts included.
  if (datagram[3] == kSetConfigurationRequest && datagram.size() == kConfigurationLength &&
      toKnown && to != htonl(INADDR_BROADCAST)) {
    request = "SetConfigurationRequest";
  } else if (IsIpSetup(datagram)) {
    request = "IpSetupRequest";
  } else {
    return;
  }
  static const std::uint8_t kReply[4] = {0, 0, 0, kSetConfigurationResponse};
  Queue(setReplierSource_, kReply, sizeof kReply, from, fromPort);
  if (options_.onNote) {
    options_.onNote(options_.setReplier + " confirmed " + request + " to " +
                    (toKnown ? AddressText(to) : std::string("?")) + " without applying it");
  }
}

// Finishes a set request: moves the reader if its new address can be used, then answers and
// reports. The record must already be changed and the mutex must be free. The old source is kept
// aside because the answer still leaves from the address the reader had when asked.
void Simulator::AfterSet(std::size_t index, const char* request, std::uint32_t to,
                         std::uint16_t toPort) {
  Reader& reader = readers_[index];
  const std::uint32_t oldSource = reader.source;
  // A reader given a new loopback address, or one an interface here has,
  // answers from it from now on, so a rediscovery lists it there; mode
  // addresses and other networks keep the old source address.
  const std::uint8_t* configured = reader.config.record.data();
  if (UsableLoopback(configured) || AssignedHere(configured)) {
    std::uint32_t moved = 0;
    std::memcpy(&moved, configured, sizeof moved);
    if (moved != oldSource) {
      const auto old = byAddress_.find(oldSource);
      old->second.erase(index);
      if (old->second.empty()) byAddress_.erase(old);
      byAddress_[moved].insert(index);
    }
    std::lock_guard lock(mutex_);
    reader.source = moved;
    reader.config.address = AddressText(moved);
  }
  // The reply leaves after the change, so whoever sees it sees the new state.
  if (options_.answerSet) {
    static const std::uint8_t kReply[4] = {0, 0, 0, kSetConfigurationResponse};
    Queue(oldSource, kReply, sizeof kReply, to, toPort);
  }
  if (options_.onNote) {
    const std::uint8_t* record = reader.config.record.data();
    // The text is built from the record just stored, and ends with the address the reader uses
    // from now on, which may differ from the configured one.
    options_.onNote(AddressText(oldSource) + " (" + MacText(reader.config.mac) + ") applied " +
                    request + ": address " +
                    DottedQuad(std::span<const std::uint8_t, 4>(record, 4)) + ", " +
                    std::to_string(record[6]) + " subnet bits, gateway " +
                    DottedQuad(std::span<const std::uint8_t, 4>(record + 12, 4)) +
                    "; answers from " + AddressText(reader.source));
  }
}

// Sends through Queue directly, so neither the losses nor the reader's own delay apply, and the
// odd datagrams go out in the order the modes were given.
void Simulator::Misbehave(const Reader& reader, std::uint32_t to, std::uint16_t toPort) {
  for (Misbehaviour kind : options_.misbehave) {
    switch (kind) {
      case Misbehaviour::Short: {
        static const std::uint8_t kShort[2] = {0x12, 0x34};
        Queue(reader.source, kShort, sizeof kShort, to, toPort);
        break;
      }
      case Misbehaviour::Long: {
        // Carries the firmware reply's code but is ten times its length, 300 bytes instead of 30.
        std::array<std::uint8_t, 300> bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
        bytes[0] = bytes[1] = bytes[2] = 0;
        bytes[3] = kFirmwareResponse;
        Queue(reader.source, bytes.data(), bytes.size(), to, toPort);
        break;
      }
      case Misbehaviour::Zero:
        Queue(reader.source, nullptr, 0, to, toPort);
        break;
      case Misbehaviour::Garbage: {
        std::array<std::uint8_t, 64> bytes{};
        // The length is 4 to 64 bytes, from 4 + 0 up to 4 + 60, so byte 3 is part of what is sent
        // and the array is not overrun.
        const std::size_t length = 4 + random_() % 61;
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(random_());
        // Random bytes could form one of the protocol's codes by chance; shifting the code by 0x10
        // keeps garbage from passing for a real message.
        if (bytes[3] >= kExtendedVersionQuery && bytes[3] <= kSetConfigurationRequest) {
          bytes[3] = static_cast<std::uint8_t>(bytes[3] - 0x10);  // 0xE4..0xED
        }
        Queue(reader.source, bytes.data(), length, to, toPort);
        break;
      }
      case Misbehaviour::WrongLength: {
        // One zero byte more than the real reply, so that the same array serves for 29 and for 31
        // bytes. The extended version reply is sent one byte short as well, 32 of 33.
        std::array<std::uint8_t, kFirmwareLength + 1> firmware{};
        std::copy(reader.firmware.begin(), reader.firmware.end(), firmware.begin());
        Queue(reader.source, firmware.data(), kFirmwareLength - 1, to, toPort);
        Queue(reader.source, firmware.data(), kFirmwareLength + 1, to, toPort);
        Queue(reader.source, reader.extended.data(), kExtendedLength - 1, to, toPort);
        break;
      }
      case Misbehaviour::Unknown: {
        std::array<std::uint8_t, 10> bytes{};
        // A request code coming from a reader, in 10 bytes where a real request has 124.
        bytes[3] = kSetConfigurationRequest;
        Queue(reader.source, bytes.data(), bytes.size(), to, toPort);
        break;
      }
    }
  }
}

}  // namespace qm::sim
