// What every part of the tool decides about adapters the same way.
#include "base/adapters.h"

namespace qm {

bool HasIpv4(const AdapterInfo& adapter) {
  return !adapter.Address.empty() && adapter.Address != "0.0.0.0";
}

std::vector<Ipv4Address> AdapterAddresses(const AdapterInfo& adapter) {
  if (!adapter.Addresses.empty()) return adapter.Addresses;
  if (!HasIpv4(adapter)) return {};
  return {{adapter.Address, -1}};
}

std::string AddressWithPrefix(const Ipv4Address& address) {
  if (address.PrefixLength < 0) return address.Address;
  return address.Address + "/" + std::to_string(address.PrefixLength);
}

std::optional<std::size_t> AutomaticAdapter(const std::vector<AdapterInfo>& adapters) {
  std::optional<std::size_t> only;
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    if (adapters[i].Loopback || !HasIpv4(adapters[i])) continue;
    if (only) return std::nullopt;  // several: the user chooses
    only = i;
  }
  return only;
}

}  // namespace qm
