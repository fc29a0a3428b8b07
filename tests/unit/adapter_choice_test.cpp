// Which adapter is used without asking, and how an adapter's addresses read.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/adapters.h"
#include "engine/firewall_hint.h"

namespace qm {
namespace {

// Checks the adapter helpers against small tables of hand-built adapters, so the machine's real
// network list plays no part. Adapter fills the description, one address and the loopback flag,
// and leaves the other fields at their defaults. AutomaticAdapter gets a whole list and answers
// with an index, while the results of AdapterAddresses go through AddressWithPrefix to give the
// text shown. The last test looks for the needed parts in the firewall advice.
AdapterInfo Adapter(std::string name, std::string address, bool loopback = false) {
  AdapterInfo adapter;
  adapter.Description = std::move(name);
  adapter.Address = std::move(address);
  adapter.Loopback = loopback;
  return adapter;
}

TEST(AdapterChoice, OnlyTheOneAdapterBesidesLoopbackWithAnAddressIsChosen) {
  const AdapterInfo lo = Adapter("lo (loopback)", "127.0.0.1", true);
  const AdapterInfo eth0 = Adapter("eth0 (Ethernet)", "192.168.1.5");
  const AdapterInfo eth1 = Adapter("eth1 (Ethernet)", "10.0.0.2");
  const AdapterInfo bare = Adapter("eth2 (Ethernet)", "0.0.0.0");
  const AdapterInfo unnamed = Adapter("wlan0 (wireless)", "");
  const struct {
    const char* name;
    std::vector<AdapterInfo> adapters;
    std::optional<std::size_t> chosen;
  } cases[] = {
      {"nothing listed", {}, std::nullopt},
      {"loopback alone", {lo}, std::nullopt},
      {"loopback and one other", {lo, eth0}, 1},
      {"loopback, one without an address and one with", {lo, bare, eth0, unnamed}, 2},
      {"one other without loopback", {eth1}, 0},
      {"two others", {lo, eth0, eth1}, std::nullopt},
      {"none but loopback has an address", {bare, lo, unnamed}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AutomaticAdapter(c.adapters), c.chosen) << c.name;
  }
}

TEST(AdapterChoice, AddressesReadWithTheirPrefix) {
  AdapterInfo twice = Adapter("d0 (dummy)", "192.0.2.1");
  twice.Addresses = {{"192.0.2.1", 24}, {"198.51.100.7", 32}};
  const struct {
    const char* name;
    AdapterInfo adapter;
    std::vector<std::string> shown;
  } cases[] = {
      {"every address, first first", twice, {"192.0.2.1/24", "198.51.100.7/32"}},
      {"the address alone when only it is known", Adapter("eth0", "10.0.0.1"), {"10.0.0.1"}},
      {"none", Adapter("eth0", "0.0.0.0"), {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> shown;
    for (const Ipv4Address& address : AdapterAddresses(c.adapter)) {
      shown.push_back(AddressWithPrefix(address));
    }
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

TEST(FirewallHint, NamesThePortAndTheCommandsInTwoLines) {
  const std::string hint = FirewallHint();
  // One newline makes two lines, so the text must not end with a newline of its own.
  EXPECT_EQ(std::count(hint.begin(), hint.end(), '\n'), 1) << hint;
  for (const char* part : {"UDP port 30719", "firewall", "firewall-cmd --add-service=quillmere",
                           "--permanent", "firewall-cmd --reload", "ufw allow quillmere"}) {
    EXPECT_NE(hint.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace qm
