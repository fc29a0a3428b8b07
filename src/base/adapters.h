// The PC's network adapters, as the kernel reports them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// One IPv4 address of an interface and the length of its network prefix.
struct Ipv4Address {
  std::string Address;    // dotted decimal
  int PrefixLength = -1;  // 0 to 32; -1 when not known
};

struct AdapterInfo {
  std::string Description;  // interface name, with its hardware kind or model where known
  std::string Address;      // first IPv4 address, dotted decimal; "0.0.0.0" when it has none
  bool DhcpEnabled = false;  // the address is dynamic (has a finite lifetime)
  bool Loopback = false;     // the host's own loopback interface
  bool Up = true;            // administratively up and the link running
  // Every IPv4 address, the first one first (the one in Address). Empty when
  // the interface has none, and in lists made by hand that give Address only.
  std::vector<Ipv4Address> Addresses = {};
};

// The interface's name alone ("eth0" of "eth0 (Ethernet)"): what the
// command line's --adapter takes and what a reader list names.
inline std::string AdapterName(const AdapterInfo& adapter) {
  // Interface names hold no spaces, so the first " (" starts the kind.
  return adapter.Description.substr(0, adapter.Description.find(" ("));
}

// Whether the adapter has an IPv4 address at all.
bool HasIpv4(const AdapterInfo& adapter);

// Every IPv4 address of the adapter, first one first: Addresses, or
// Address alone (prefix not known) when only that is filled in.
std::vector<Ipv4Address> AdapterAddresses(const AdapterInfo& adapter);

// "192.0.2.1/24", or the address alone when its prefix is not known.
std::string AddressWithPrefix(const Ipv4Address& address);

// "up" or "down".
inline const char* AdapterState(const AdapterInfo& adapter) { return adapter.Up ? "up" : "down"; }

// The adapter to use without asking: the only one, loopback aside, that has
// an IPv4 address. nullopt when none or several have one; loopback is only
// ever used when it is named.
std::optional<std::size_t> AutomaticAdapter(const std::vector<AdapterInfo>& adapters);

// Every interface in kernel index order, loopback included; nullopt when the
// kernel cannot be asked.
std::optional<std::vector<AdapterInfo>> QuerySystemAdapters();

using AdapterQuery = std::function<std::optional<std::vector<AdapterInfo>>()>;

// The IPv4 neighbour table of one interface (host byte order addresses):
// those whose link-layer address the system knows, and those it is still
// resolving or failed to resolve (a datagram to one of these waits in the
// sender's queue for seconds, or is dropped).
struct NeighbourTable {
  std::unordered_set<std::uint32_t> resolved;
  std::unordered_set<std::uint32_t> unresolved;
};
// nullopt when the kernel cannot be asked.
std::optional<NeighbourTable> QueryNeighbours(int interfaceIndex);

}  // namespace qm
