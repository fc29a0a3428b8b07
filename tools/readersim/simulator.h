// A population of simulated readers behind one UDP socket: answers the
// queries and applies the set requests of the reader protocol, and misbehaves
// on demand. Each reader answers from its own address (loopback addresses in
// a private network namespace).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace qm::sim {

struct ReaderConfig {
  std::string address;  // the reader's own address, e.g. 127.0.0.2
  std::string id = "QM";  // two characters
  std::uint8_t version = 5;
  std::string extendedVersion = "V1.0.4";  // at most 17 characters
  std::array<std::uint8_t, 6> mac{};
  // Configuration record (the 120 bytes after the header): bytes 0-3 the
  // configured address (0.0.M.0 for automatic modes), byte 6 the subnet bits,
  // bytes 12-15 the gateway.
  std::array<std::uint8_t, 120> record{};
};

enum class Misbehaviour {
  Short,        // a 2-byte datagram
  Long,         // a 300-byte datagram
  Zero,         // a zero-length datagram
  Garbage,      // random bytes of random length (4-64) with an unknown type
  WrongLength,  // a 29- and a 31-byte FirmwareResponse, a 32-byte ExtendedVersionResponse
  Unknown,      // a datagram of type 0xFD
};

struct Options {
  std::vector<ReaderConfig> readers;
  std::string listenAddress = "0.0.0.0";
  std::uint16_t port = 30718;
  int replyDelayMs = 0;      // before each reader's reply
  bool silent = false;       // receives but never answers
  bool answerConfiguration = true;
  bool answerSet = true;     // 0xFB after applying a set request
  // Sent by the first reader, once per FirmwareQuery, before the real replies.
  std::vector<Misbehaviour> misbehave;
};

struct Received {
  std::string from;  // sender address
  std::uint16_t fromPort = 0;
  std::string to;    // destination address (255.255.255.255 for a broadcast)
  std::vector<std::uint8_t> bytes;
};

// Readers at firstAddress and the addresses after it, with distinct MACs
// 02-51-4D-xx-xx-xx and every automatic mode enabled.
std::vector<ReaderConfig> MakeReaders(int count, const std::string& firstAddress = "127.0.0.2");

class Simulator {
 public:
  explicit Simulator(Options options);
  ~Simulator();  // Stop()
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Binds and starts answering on a thread of its own. 0 or the errno.
  int Start();
  void Stop();

  std::vector<Received> ReceivedDatagrams() const;
  void ClearReceived();
  std::vector<ReaderConfig> Readers() const;  // current state, set requests applied

  // Sends bytes from a reader-side address to to:port (tests of odd replies).
  int SendFrom(const std::string& from, const std::string& to, std::uint16_t port,
               std::span<const std::uint8_t> bytes);

 private:
  void Run();
  Options options_;
  mutable std::mutex mutex_;
  std::vector<Received> received_;
  int fd_ = -1;
  int stopFd_ = -1;
  std::thread thread_;
};

}  // namespace qm::sim
