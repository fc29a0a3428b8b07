// The PC's network adapters, as the kernel reports them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct AdapterInfo {
  std::string Description;  // interface name, with its hardware kind or model where known
  std::string Address;      // first IPv4 address, dotted decimal; "0.0.0.0" when it has none
  bool DhcpEnabled = false;  // the address is dynamic (has a finite lifetime)
};

// The interface's name alone ("eth0" of "eth0 (Ethernet)"): what the
// command line's --adapter takes and what a reader list names.
inline std::string AdapterName(const AdapterInfo& adapter) {
  // Interface names hold no spaces, so the first " (" starts the kind.
  return adapter.Description.substr(0, adapter.Description.find(" ("));
}

// Every interface in kernel index order, loopback included; nullopt when the
// kernel cannot be asked.
std::optional<std::vector<AdapterInfo>> QuerySystemAdapters();

using AdapterQuery = std::function<std::optional<std::vector<AdapterInfo>>()>;

}  // namespace qm
