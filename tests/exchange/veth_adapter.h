// A second network adapter for the tests that search more than loopback: a
// veth pair made inside the private network namespace, never on the machine.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "base/adapters.h"

namespace qm::test {

// Runs ip(8) with these arguments; empty when it worked, else what it said.
inline std::string RunIp(const std::string& arguments) {
  const std::string command = "ip " + arguments;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return command + ": cannot be run";
  std::string output;
  char buffer[256];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = ::pclose(pipe);
  if (status == 0) return "";
  return command + ": " + (output.empty() ? "status " + std::to_string(status) : output);
}

// qm0 (192.0.2.1/24, the adapter) and its peer qm1, both up. The extra
// addresses go on qm0 as /32s, so that readers can answer from them while
// 192.0.2.1 stays the adapter's first address. Removed again at the end:
// the tests after it expect loopback alone.
class VethAdapter {
 public:
  static constexpr const char* kName = "qm0";
  static constexpr const char* kAddress = "192.0.2.1";

  explicit VethAdapter(const std::vector<std::string>& extraAddresses = {}) {
    std::vector<std::string> steps = {"link add qm0 type veth peer name qm1",
                                      "addr add 192.0.2.1/24 dev qm0"};
    for (const std::string& address : extraAddresses) {
      steps.push_back("addr add " + address + "/32 dev qm0");
    }
    steps.push_back("link set qm0 up");
    steps.push_back("link set qm1 up");
    for (const std::string& step : steps) {
      error_ = RunIp(step);
      if (!error_.empty()) return;
    }
    // The kernel reports the link running from its link-watch work, which
    // runs after `ip link set up` returns and may be held back up to a
    // second: the tests see the adapter as a user would, once it is up.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Up()) {
      if (std::chrono::steady_clock::now() > limit) {
        error_ = "qm0 was still reported down";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~VethAdapter() { RunIp("link del qm0"); }  // takes qm1 and the addresses with it
  VethAdapter(const VethAdapter&) = delete;
  VethAdapter& operator=(const VethAdapter&) = delete;

  // Whether the system reports qm0 up, its link running.
  static bool Up() {
    const auto adapters = QuerySystemAdapters();
    if (!adapters) return false;
    for (const AdapterInfo& adapter : *adapters) {
      if (AdapterName(adapter) == kName) return adapter.Up;
    }
    return false;
  }

  // Empty when the pair is up; else the ip command that failed and its message.
  const std::string& Error() const { return error_; }

 private:
  std::string error_;
};

}  // namespace qm::test
