// Shared set-up of the exchange tests: the reader service with a recording
// progress on the loopback adapter 127.0.0.1, trace lines and message-log
// lines captured under a fixed clock, and plain sockets that play odd readers.
// Every test runs inside a private network namespace.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../support/hex.h"
#include "base/clock.h"
#include "base/trace.h"
#include "engine/call_state.h"
#include "engine/exchange.h"
#include "engine/reader_service.h"
#include "protocol/codec.h"
#include "recording_progress.h"
#include "simulator.h"

namespace qm::test {

using Lines = std::vector<std::string>;
using ByteVector = std::vector<std::uint8_t>;

inline constexpr std::string_view kTraceStamp = "09:03:27.045: ";
inline constexpr std::string_view kLogStamp = "07/14 09:03:27.045:";


// A FirmwareResponse of the given length: version 5, ID "AB", MAC 00-1A-2B-3C-4D-<last>.
inline ByteVector FirmwareReply(std::uint8_t last = 0x5E, std::size_t length = 30) {
  ByteVector bytes(length, 0);
  const std::uint8_t fields[] = {0, 0, 0, 0xF7, 0, 0, 0, 5, 'A', 'B'};
  std::copy(fields, fields + std::min(length, sizeof fields), bytes.begin());
  const std::uint8_t mac[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, last};
  for (std::size_t i = 0; i < 6 && 24 + i < length; ++i) bytes[24 + i] = mac[i];
  return bytes;
}

// A datagram of the given type and length, zero elsewhere.
inline ByteVector Typed(std::uint8_t type, std::size_t length) {
  ByteVector bytes(length, 0);
  if (length > 3) bytes[3] = type;
  return bytes;
}

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClockForTesting([] { return LocalTime{7, 14, 9, 3, 27, 45}; });
    SetTraceSinkForTesting([this](std::string_view line) {
      std::lock_guard lock(traceMutex_);
      traces_.emplace_back(line.substr(0, kTraceStamp.size()) == kTraceStamp
                               ? line.substr(kTraceStamp.size())
                               : line);
    });
    service = std::make_unique<ReaderService>(progress, [] {
      return std::optional<std::vector<AdapterInfo>>(
          std::vector<AdapterInfo>{{"lo (loopback)", "127.0.0.1", false}});
    });
    // A short firmware phase for the tests without readers; the other waits
    // keep their real bounds, which end as soon as every reader answered.
    timing = ExchangeTiming{.firmwareQuerySends = 10, .firmwareWaitMs = 30};
  }

  void TearDown() override {
    exchange_.reset();
    workerCall_.reset();
    service.reset();
    simulator.reset();
    for (int fd : senders_) ::close(fd);
    if (!logPath_.empty()) std::remove(logPath_.c_str());
    SetTraceSinkForTesting({});
    SetClockForTesting({});
  }

  Lines Traces() {
    std::lock_guard lock(traceMutex_);
    return traces_;
  }
  Lines Activity() { return progress.Activity(); }
  std::vector<Lines> Rows() { return progress.ReaderRows(); }

  // "Find Reader Devices" on the loopback adapter, with the test's waits.
  Discovery Discover(std::string_view adapter = "127.0.0.1") {
    service->SetTiming(timing);
    return service->Discover(adapter);
  }
  // The readers the last search (or the lone worker) listed, as a copy.
  DeviceTable Table() const { return workerCall_ ? workerTable_ : service->TableSnapshot(); }
  // Empties the table the worker fills, for a test that starts it again.
  void ClearWorkerTable() { workerTable_.Clear(); }

  static bool Has(const Lines& lines, std::string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Message log into a file of this test; LogLines() reads it back without stamps.
  void StartLog() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised test names
    logPath_ =
        ::testing::TempDir() + "qm_exchange_" + std::to_string(::getpid()) + "_" + name + ".log";
    std::remove(logPath_.c_str());
    service->Log().StartLogging(logPath_);
    ASSERT_TRUE(service->Log().enabled());
  }
  // Lines of the given mark ("(->)" or "(<-)"), without stamp, mark and CR LF.
  Lines LogLines(std::string_view mark) {
    std::ifstream in(logPath_, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    Lines lines;
    std::string line;
    while (std::getline(all, line)) {
      EXPECT_TRUE(line.size() >= kLogStamp.size() + 5 && line.back() == '\r') << line;
      EXPECT_EQ(line.substr(0, kLogStamp.size()), kLogStamp);
      line.pop_back();
      std::string_view rest = std::string_view(line).substr(kLogStamp.size());
      if (rest.substr(0, mark.size()) == mark) lines.emplace_back(rest.substr(mark.size()));
    }
    return lines;
  }

  // The worker alone, on a socket bound like an exchange's.
  void StartWorker() {
    workerCall_ = std::make_unique<CallState>(workerTable_, service->Log(), progress, timing,
                                              std::stop_token{});
    // As in a search once both queries are out: their replies count.
    workerTable_.AcceptExtendedVersions();
    workerTable_.AcceptConfigurations();
    exchange_ = std::make_unique<Exchange>(*workerCall_);
    ASSERT_EQ(exchange_->Open("127.0.0.1"), Exchange::Opened::Done);
  }
  // The lone worker's reply event.
  Event& Replies() { return workerCall_->replies; }
  // Asks the worker to stop and waits for it; what was sent before is handled.
  void StopWorker() { exchange_.reset(); }

  // Sends bytes to the tool's port from a reader-side loopback address.
  void SendFrom(const std::string& from, std::span<const std::uint8_t> bytes,
                const std::string& to = "127.0.0.1") {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    senders_.push_back(fd);
    sockaddr_in source = Address(from, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source), 0);
    sockaddr_in destination = Address(to, LocalPort);
    ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&destination),
                       sizeof destination),
              static_cast<ssize_t>(bytes.size()));
  }

  // Holds the tool's port on every address, without SO_REUSEADDR, so that
  // the exchange's bind must fail.
  void BlockLocalPort() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    senders_.push_back(fd);
    sockaddr_in any = Address("0.0.0.0", LocalPort);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
  }

  static sim::Options With(std::vector<sim::ReaderConfig> readers) {
    sim::Options options;
    options.readers = std::move(readers);
    return options;
  }

  // With readers that answer, the firmware phase keeps its real bound and
  // ends once all of them are listed, so that a busy machine cannot make a
  // search end before a reader was heard.
  void StartSimulator(sim::Options options) {
    if (!options.silent) {
      timing.firmwareWaitMs = ExchangeTiming{}.firmwareWaitMs;
      timing.expectedReaders = static_cast<int>(options.readers.size());
    }
    simulator = std::make_unique<sim::Simulator>(std::move(options));
    ASSERT_EQ(simulator->Start(), 0);
  }

  // A reader whose record reports a static address, subnet bits and gateway.
  static sim::ReaderConfig Configured(sim::ReaderConfig reader, Octets address,
                                      std::uint8_t subnetBits, Octets gateway) {
    std::copy(address.begin(), address.end(), reader.record.begin());
    reader.record[6] = subnetBits;
    std::copy(gateway.begin(), gateway.end(), reader.record.begin() + 12);
    return reader;
  }

  static std::string Dotted(const std::uint8_t* octets) {
    return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." +
           std::to_string(octets[2]) + "." + std::to_string(octets[3]);
  }

  // The row a reader should get once its extended version arrived.
  static Lines RowOf(const sim::ReaderConfig& reader) {
    char mac[18];
    std::snprintf(mac, sizeof mac, "%02X-%02X-%02X-%02X-%02X-%02X", reader.mac[0], reader.mac[1],
                  reader.mac[2], reader.mac[3], reader.mac[4], reader.mac[5]);
    return {reader.address, reader.id, reader.extendedVersion, mac};
  }

  // The entry shows the configuration the reader holds.
  static void ExpectConfiguration(const DeviceEntry& entry, const sim::ReaderConfig& reader) {
    SCOPED_TRACE(reader.address);
    EXPECT_EQ(entry.SenderIpText, reader.address);
    EXPECT_EQ(entry.ConfigIpText, Dotted(reader.record.data()));
    EXPECT_EQ(entry.ConfigSubnetBits, reader.record[6]);
    EXPECT_EQ(entry.ConfigGatewayText, Dotted(reader.record.data() + 12));
  }

  static sockaddr_in Address(const std::string& text, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, text.c_str(), &a.sin_addr);
    return a;
  }

  RecordingProgress progress;
  std::unique_ptr<ReaderService> service;
  ExchangeTiming timing;
  std::unique_ptr<Exchange> exchange_;
  std::unique_ptr<sim::Simulator> simulator;

 private:
  std::mutex traceMutex_;
  Lines traces_;
  DeviceTable workerTable_;
  std::unique_ptr<CallState> workerCall_;
  std::vector<int> senders_;
  std::string logPath_;
};

}  // namespace qm::test
