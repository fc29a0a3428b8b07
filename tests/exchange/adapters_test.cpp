// Adapter enumeration over rtnetlink, against the interfaces of the private
// network namespace (where we are root and can add interfaces of our own).
#include "base/adapters.h"

#include <gtest/gtest.h>
#include <net/if.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "loopback_socket.h"

namespace qm::test {
namespace {

bool IpCommand(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

const AdapterInfo* Find(const std::vector<AdapterInfo>& adapters, const std::string& prefix) {
  auto found = std::find_if(adapters.begin(), adapters.end(), [&](const AdapterInfo& a) {
    return a.Description.rfind(prefix + " ", 0) == 0 || a.Description == prefix;
  });
  return found == adapters.end() ? nullptr : &*found;
}

// Interfaces added for one test and removed after it, so that the other
// exchange tests see only loopback.
class TestInterfaces {
 public:
  // A dummy interface when the kernel has the driver, else a veth pair.
  TestInterfaces() {
    if (IpCommand("ip link add qmtest0 type dummy")) {
      kind = "dummy";
    } else if (IpCommand("ip link add qmtest0 type veth peer name qmtest1")) {
      kind = "veth";
    }
  }
  ~TestInterfaces() {
    if (!kind.empty()) IpCommand("ip link del qmtest0");
  }
  TestInterfaces(const TestInterfaces&) = delete;
  TestInterfaces& operator=(const TestInterfaces&) = delete;

  std::string kind;
};

class AdaptersTest : public ::testing::Test {
 protected:
  void SetUp() override { QM_REQUIRE_PRIVATE_NETNS(); }
};

TEST_F(AdaptersTest, LoopbackIsListedWithItsStaticAddress) {
  const auto adapters = QuerySystemAdapters();
  ASSERT_TRUE(adapters);
  ASSERT_FALSE(adapters->empty());
  EXPECT_EQ((*adapters)[0].Description, "lo (loopback)");
  EXPECT_EQ((*adapters)[0].Address, "127.0.0.1");
  EXPECT_FALSE((*adapters)[0].DhcpEnabled);
}

TEST_F(AdaptersTest, EveryInterfaceInIndexOrderWithItsFirstAddress) {
  TestInterfaces interfaces;
  if (interfaces.kind.empty()) GTEST_SKIP() << "neither dummy nor veth interfaces can be added";
  // A dynamic address first (what DHCP leaves: a finite lifetime), then a
  // permanent one that must not be reported.
  ASSERT_TRUE(IpCommand("ip addr add 10.9.8.7/24 dev qmtest0 valid_lft 300 preferred_lft 300"));
  ASSERT_TRUE(IpCommand("ip addr add 10.9.8.8/24 dev qmtest0"));

  const auto adapters = QuerySystemAdapters();
  ASSERT_TRUE(adapters);
  std::vector<std::pair<unsigned, std::string>> expected = {{1, "lo"}};
  expected.emplace_back(if_nametoindex("qmtest0"), "qmtest0");
  if (interfaces.kind == "veth") expected.emplace_back(if_nametoindex("qmtest1"), "qmtest1");
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(adapters->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*adapters)[i].Description.substr(0, expected[i].second.size() + 1),
              expected[i].second + " ");
  }

  const AdapterInfo* added = Find(*adapters, "qmtest0");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Description, "qmtest0 (" + interfaces.kind + ")");
  EXPECT_EQ(added->Address, "10.9.8.7");
  EXPECT_TRUE(added->DhcpEnabled);

  if (interfaces.kind == "veth") {
    const AdapterInfo* peer = Find(*adapters, "qmtest1");
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->Description, "qmtest1 (veth)");
    EXPECT_EQ(peer->Address, "0.0.0.0");
    EXPECT_FALSE(peer->DhcpEnabled);
  }
}

TEST_F(AdaptersTest, APermanentAddressIsNotDhcp) {
  TestInterfaces interfaces;
  if (interfaces.kind.empty()) GTEST_SKIP() << "neither dummy nor veth interfaces can be added";
  ASSERT_TRUE(IpCommand("ip addr add 10.9.8.9/24 dev qmtest0"));
  ASSERT_TRUE(IpCommand("ip addr add 10.9.7.1/24 dev qmtest0 valid_lft 300 preferred_lft 300"));

  const auto adapters = QuerySystemAdapters();
  ASSERT_TRUE(adapters);
  const AdapterInfo* added = Find(*adapters, "qmtest0");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Address, "10.9.8.9");
  EXPECT_FALSE(added->DhcpEnabled);
}

// Every IPv4 address with its prefix, first one first, and the link state:
// down until the interface is up with its link running.
TEST_F(AdaptersTest, EveryAddressWithItsPrefixAndTheLinkState) {
  TestInterfaces interfaces;
  if (interfaces.kind.empty()) GTEST_SKIP() << "neither dummy nor veth interfaces can be added";
  ASSERT_TRUE(IpCommand("ip addr add 10.9.8.7/24 dev qmtest0"));
  ASSERT_TRUE(IpCommand("ip addr add 172.16.5.1/12 dev qmtest0"));

  auto adapters = QuerySystemAdapters();
  ASSERT_TRUE(adapters);
  const AdapterInfo& lo = (*adapters)[0];
  EXPECT_TRUE(lo.Loopback);
  EXPECT_TRUE(lo.Up);
  ASSERT_EQ(lo.Addresses.size(), 1u);
  EXPECT_EQ(AddressWithPrefix(lo.Addresses[0]), "127.0.0.1/8");
  const AdapterInfo* added = Find(*adapters, "qmtest0");
  ASSERT_NE(added, nullptr);
  EXPECT_FALSE(added->Loopback);
  EXPECT_FALSE(added->Up);
  EXPECT_EQ(added->Address, "10.9.8.7");
  std::vector<std::string> shown;
  for (const Ipv4Address& address : added->Addresses) shown.push_back(AddressWithPrefix(address));
  EXPECT_EQ(shown, (std::vector<std::string>{"10.9.8.7/24", "172.16.5.1/12"}));
  // The one adapter besides loopback with an address is the one chosen.
  EXPECT_EQ(AutomaticAdapter(*adapters),
            static_cast<std::size_t>(added - adapters->data()));

  ASSERT_TRUE(IpCommand("ip link set qmtest0 up"));
  // A veth's link runs once its peer is up too.
  if (interfaces.kind == "veth") {
    ASSERT_TRUE(IpCommand("ip link set qmtest1 up"));
  }
  // The kernel sets the operating state (and with it IFF_RUNNING) from its
  // link-watch work, which runs after `ip link set up` returns and may be
  // held back up to a second: ask again until it shows or the limit passes.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool up = false;
  while (!up) {
    adapters = QuerySystemAdapters();
    ASSERT_TRUE(adapters);
    added = Find(*adapters, "qmtest0");
    ASSERT_NE(added, nullptr);
    up = added->Up;
    if (up || std::chrono::steady_clock::now() > limit) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(up) << "qmtest0 was still reported down";
}

}  // namespace
}  // namespace qm::test
