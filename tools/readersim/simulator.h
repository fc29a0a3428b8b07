// A population of simulated readers behind one UDP socket: answers the
// queries and applies the set requests of the reader protocol, and misbehaves
// on demand. Each reader answers from its own address (loopback addresses in
// a private network namespace); readers may share an address or a MAC, and a
// host that confirms every set request can stand among them, as on a LAN
// that lies.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace qm::sim {

// Readers are answered in the order of Options::readers: for each datagram the
// first one's replies leave first. Several readers may have the same address
// (each answers a unicast to it) or the same MAC (each takes an IP-SETUP
// request for it); an impostor is simply a reader with another's MAC placed
// before it.
struct ReaderConfig {
  std::string address;  // the reader's own address, e.g. 127.0.0.2
  // The firmware response carries the first two bytes (fewer leave zeros),
  // the extended version response the first 17; both as raw bytes, a 0x00
  // or an escape sequence included.
  std::string id = "QM";
  std::uint8_t version = 5;
  std::string extendedVersion = "V1.0.4";
  std::array<std::uint8_t, 6> mac{};
  // Configuration record (the 120 bytes after the header): bytes 0-3 the
  // configured address (0.0.M.0 for automatic modes), byte 6 the subnet bits,
  // bytes 12-15 the gateway.
  std::array<std::uint8_t, 120> record{};
  // This reader's replies leave this much later again (a reader busy with
  // its own work answers late).
  int replyDelayMs = 0;
  bool answersConfiguration = true;
  // Its configuration responses are cut to this many bytes (0: whole, 124),
  // as a broken or forging host sends them.
  std::size_t configurationLength = 0;
  // When set (e.g. "lo"), the reader answers broadcasts only when they came in
  // on this interface, as a reader on that adapter's network alone would see
  // them; a datagram sent to its own address reaches it whatever the route.
  std::string interface;
};

enum class Misbehaviour {
  Short,        // a 2-byte datagram
  Long,         // a 300-byte datagram
  Zero,         // a zero-length datagram
  Garbage,      // random bytes of random length (4-64) with an unknown type
  WrongLength,  // a 29- and a 31-byte FirmwareResponse, a 32-byte ExtendedVersionResponse
  Unknown,      // a datagram of type 0xFD
};

struct Received {
  std::string from;  // sender address
  std::uint16_t fromPort = 0;
  std::string to;  // destination address (255.255.255.255 for a broadcast)
  std::vector<std::uint8_t> bytes;
  std::string interface;  // the interface it came in on; empty when unknown
};

struct Options {
  std::vector<ReaderConfig> readers;
  std::string listenAddress = "0.0.0.0";
  std::uint16_t port = 30718;
  int replyDelayMs = 0;  // each reply leaves this long after its request arrived
  bool silent = false;   // receives but never answers
  bool answerConfiguration = true;
  bool answerSet = true;  // 0xFB after applying a set request
  // A host at this address (empty: none) that confirms every set request it
  // sees, 00 00 00 FB at once and before any reader: a 0xFD sent to any
  // address, an IP-SETUP request of any MAC. It applies nothing, answers no
  // query, and is no reader, so neither silent nor answerSet quiets it.
  std::string setReplier{};
  // Extended-version and configuration replies lost on the way, each with
  // this chance in percent, drawn from a generator seeded with dropSeed.
  int dropPercent = 0;
  std::uint32_t dropSeed = 1;
  // Sent by the first reader, once per FirmwareQuery, before the real replies.
  std::vector<Misbehaviour> misbehave{};
  bool record = true;  // keep received datagrams for ReceivedDatagrams()
  // Called on the simulator's thread: each received datagram, and a line for
  // each set request a reader applies.
  std::function<void(const Received&)> onReceive{};
  std::function<void(const std::string&)> onNote{};
};

enum class Addressing {
  Consecutive,  // firstAddress and the addresses after it
  Shared,       // all at firstAddress: many MACs behind one address
};

// Readers with distinct MACs 02-51-4D-xx-xx-xx and every automatic mode
// enabled.
std::vector<ReaderConfig> MakeReaders(int count, const std::string& firstAddress = "127.0.0.2",
                                      Addressing addressing = Addressing::Consecutive);

// 00-1A-2B-3C-4D-5E or 00:1a:2b:3c:4d:5e (one separator throughout).
std::optional<std::array<std::uint8_t, 6>> ParseMac(std::string_view text);
// Hex digits, two per byte ("9b41"), as raw bytes; nothing for an odd
// count or another character.
std::optional<std::string> ParseHexBytes(std::string_view text);

class Simulator {
 public:
  explicit Simulator(Options options);
  ~Simulator();  // Stop()
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Binds and starts answering on a thread of its own. 0 or the errno
  // (ENODEV for a reader's interface that does not exist).
  int Start();
  void Stop();

  std::vector<Received> ReceivedDatagrams() const;
  void ClearReceived();
  std::vector<ReaderConfig> Readers() const;  // current state, set requests applied

  // Sends bytes from a reader-side address to to:port (tests of odd replies).
  // Only while started; 0 or the errno.
  int SendFrom(const std::string& from, const std::string& to, std::uint16_t port,
               std::span<const std::uint8_t> bytes);

  // Replies the kernel refused (a full send buffer, an address gone).
  std::uint64_t SendFailures() const { return sendFailures_.load(); }

 private:
  struct Reader;
  struct Pending {
    std::chrono::steady_clock::time_point due;
    std::uint32_t from = 0;  // network byte order
    std::uint16_t fromPort = 0;
    bool toKnown = false;
    std::uint32_t to = 0;
    unsigned arrivedOn = 0;  // interface index, 0 when unknown
    std::vector<std::uint8_t> bytes;
  };

  struct DelayedReply {
    std::uint32_t source = 0;
    std::uint32_t to = 0;
    std::uint16_t toPort = 0;
    std::vector<std::uint8_t> bytes;
  };

  void Run();
  // A reader's reply: dropped when lossy, held back by the reader's own
  // delay, otherwise sent at once.
  void Reply(const Reader& reader, const std::uint8_t* data, std::size_t length, std::uint32_t to,
             std::uint16_t toPort, bool lossy);
  void SendDueReplies();
  void DrainSocket();
  void Handle(std::span<const std::uint8_t> datagram, std::uint32_t from, std::uint16_t fromPort,
              bool toKnown, std::uint32_t to, unsigned arrivedOn);
  void Misbehave(const Reader& reader, std::uint32_t to, std::uint16_t toPort);
  void AfterSet(std::size_t index, const char* request, std::uint32_t to, std::uint16_t toPort);
  // The set replier's confirmation, sent as the datagram comes in.
  void ConfirmForOthers(std::span<const std::uint8_t> datagram, std::uint32_t from,
                        std::uint16_t fromPort, bool toKnown, std::uint32_t to);
  // Sends at once: for callers on any thread.
  int Send(std::uint32_t source, const void* data, std::size_t length, std::uint32_t to,
           std::uint16_t toPort);
  // On the simulator's own thread replies are queued and go out a batch per
  // system call (Flush): a broadcast answered by 65,000 readers costs the
  // kernel's work for each datagram, not a system call each too.
  void Queue(std::uint32_t source, const void* data, std::size_t length, std::uint32_t to,
             std::uint16_t toPort);
  void Flush();
  struct Outgoing {
    std::uint32_t source;
    std::uint32_t to;
    std::uint16_t toPort;
    std::vector<std::uint8_t> bytes;
  };

  Options options_;
  mutable std::mutex mutex_;  // guards received_ and the reader records
  std::vector<Received> received_;
  std::vector<Reader> readers_;
  // Readers by the address they answer from and by their MAC's last two
  // bytes, each in the order of readers_: a unicast or an IP-SETUP request
  // costs the readers it reaches, not the whole population.
  std::unordered_map<std::uint32_t, std::set<std::size_t>> byAddress_;
  std::unordered_map<std::uint16_t, std::vector<std::size_t>> byMacTail_;
  bool setReplierValid_ = true;
  std::uint32_t setReplierSource_ = 0;  // network byte order
  std::deque<Pending> pending_;         // requests waiting out replyDelayMs
  std::multimap<std::chrono::steady_clock::time_point, DelayedReply> delayed_;
  std::vector<Outgoing> outgoing_;
  std::size_t outgoingCount_ = 0;  // the first outgoingCount_ of outgoing_ wait
  std::vector<std::uint8_t> buffer_;
  std::minstd_rand random_;
  std::mt19937 loss_;  // independent draws: each reply lost on its own
  std::atomic<std::uint64_t> sendFailures_{0};
  int fd_ = -1;
  int stopFd_ = -1;
  std::thread thread_;
};

}  // namespace qm::sim
