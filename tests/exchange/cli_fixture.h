// Shared set-up of the quillmere-cli tests: commands run through RunCli with
// short waits against the reader simulator on loopback, inside the private
// network namespace.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "base/trace.h"
#include "loopback_socket.h"
#include "simulator.h"

namespace qm::test {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class CliTest : public ::testing::Test {
 public:
  static std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes) {
      text.push_back(kDigits[b >> 4]);
      text.push_back(kDigits[b & 0x0F]);
    }
    return text;
  }
  static std::string Dotted(const std::uint8_t* octets) {
    return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." +
           std::to_string(octets[2]) + "." + std::to_string(octets[3]);
  }
  static std::string Mac(const sim::ReaderConfig& reader) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", reader.mac[0], reader.mac[1],
                  reader.mac[2], reader.mac[3], reader.mac[4], reader.mac[5]);
    return text;
  }

 protected:
  void SetUp() override {
    QM_REQUIRE_PRIVATE_NETNS();
    // The engine's trace lines are not what these tests look at.
    SetTraceSinkForTesting([](std::string_view) {});
  }
  void TearDown() override {
    simulator.reset();
    for (const std::string& path : files_) std::remove(path.c_str());
    SetTraceSinkForTesting({});
  }

  // A short firmware phase for the runs without readers; the other waits
  // keep their real bounds, which end as soon as every reader answered.
  // StartSimulator gives the firmware phase its real bound too, ended once
  // every simulated reader is listed.
  ExchangeTiming timing{.firmwareQuerySends = 10, .firmwareWaitMs = 30};

  CliResult Run(const std::vector<std::string>& args, const cli::Terminal& terminal = {}) {
    std::ostringstream out;
    std::ostringstream err;
    CliResult result;
    result.status = cli::RunCli(args, out, err, timing, terminal);
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  void StartSimulator(std::vector<sim::ReaderConfig> readers,
                      const std::function<void(sim::Options&)>& adjust = {}) {
    sim::Options options;
    options.readers = std::move(readers);
    if (adjust) adjust(options);
    if (!options.silent) {
      timing.firmwareWaitMs = ExchangeTiming{}.firmwareWaitMs;
      timing.expectedReaders = static_cast<int>(options.readers.size());
    }
    simulator = std::make_unique<sim::Simulator>(std::move(options));
    ASSERT_EQ(simulator->Start(), 0);
  }

  // Datagrams of a type the simulator received.
  std::vector<sim::Received> Received(std::uint8_t type) {
    std::vector<sim::Received> found;
    for (auto& d : simulator->ReceivedDatagrams()) {
      if (d.bytes.size() > 3 && d.bytes[3] == type) found.push_back(d);
    }
    return found;
  }
  // No set request of either form reached a reader.
  void ExpectNothingSet() {
    EXPECT_TRUE(Received(0xFC).empty());
    EXPECT_TRUE(Received(0xFD).empty());
  }

  // A file of this test with the given content; removed afterwards.
  std::string File(const std::string& name, const std::string& content) {
    const std::string path = ::testing::TempDir() + "qm_cli_" + std::to_string(::getpid()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             name;
    std::ofstream(path, std::ios::binary) << content;
    files_.push_back(path);
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // A reader whose record holds an address, subnet bits and a gateway.
  static sim::ReaderConfig Configured(sim::ReaderConfig reader, std::array<std::uint8_t, 4> address,
                                      std::uint8_t subnetBits,
                                      std::array<std::uint8_t, 4> gateway) {
    std::copy(address.begin(), address.end(), reader.record.begin());
    reader.record[6] = subnetBits;
    std::copy(gateway.begin(), gateway.end(), reader.record.begin() + 12);
    return reader;
  }

  std::unique_ptr<sim::Simulator> simulator;

 private:
  std::vector<std::string> files_;
};

}  // namespace qm::test
