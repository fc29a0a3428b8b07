// The exchange's UDP socket: options, binding and sending on loopback.
#include "base/udp_endpoint.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "loopback_socket.h"

namespace qm::test {
namespace {

constexpr std::uint16_t kToolPort = 30719;

class UdpEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QM_REQUIRE_PRIVATE_NETNS();
    ASSERT_EQ(UdpEndpoint::Open(fd), 0);
    ASSERT_GE(fd, 0);
  }
  void TearDown() override { UdpEndpoint::Close(fd); }

  int IntOption(int option) const {
    int value = -1;
    socklen_t size = sizeof value;
    ::getsockopt(fd, SOL_SOCKET, option, &value, &size);
    return value;
  }

  std::string BoundAddress() const {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(local.sin_port));
  }

  int fd = -1;
};

TEST_F(UdpEndpointTest, SetOptionsAllowsBroadcastAndABigReceiveBufferButNoSharing) {
  UdpEndpoint::SetOptions(fd);
  EXPECT_EQ(IntOption(SO_BROADCAST), 1);
  // Either would let another socket bind the port beside ours.
  EXPECT_EQ(IntOption(SO_REUSEADDR), 0);
  EXPECT_EQ(IntOption(SO_REUSEPORT), 0);
  // The kernel caps the request at rmem_max (without CAP_NET_ADMIN) and
  // reports twice the size it granted.
  long rmemMax = 0;
  std::ifstream("/proc/sys/net/core/rmem_max") >> rmemMax;
  ASSERT_GT(rmemMax, 0);
  EXPECT_GE(IntOption(SO_RCVBUF), 2 * std::min<long>(rmemMax, 8 * 1024 * 1024));
}

TEST_F(UdpEndpointTest, BindsTheAddressOrElseEveryAddress) {
  struct Case {
    std::string_view address;
    std::string bound;
  };
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1:30719"},
      {"127.0.0.5", "127.0.0.5:30719"},
      {"0.0.0.0", "0.0.0.0:30719"},
      {"", "0.0.0.0:30719"},
      {"not an address", "0.0.0.0:30719"},
      {"127.0.0.1 ", "0.0.0.0:30719"},
      {std::string_view("127.0.0.1\0junk", 14), "0.0.0.0:30719"},
      {"256.0.0.1", "0.0.0.0:30719"},
  };
  UdpEndpoint::Close(fd);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address));
    ASSERT_EQ(UdpEndpoint::Open(fd), 0);
    UdpEndpoint::SetOptions(fd);
    EXPECT_EQ(UdpEndpoint::Bind(fd, c.address, kToolPort), 0);
    EXPECT_EQ(BoundAddress(), c.bound);
    UdpEndpoint::Close(fd);
  }
  ASSERT_EQ(UdpEndpoint::Open(fd), 0);
}

TEST_F(UdpEndpointTest, BindReportsAPortHeldWithoutReuse) {
  int holder = -1;
  ASSERT_EQ(UdpEndpoint::Open(holder), 0);
  ASSERT_EQ(UdpEndpoint::Bind(holder, "127.0.0.1", kToolPort), 0);
  UdpEndpoint::SetOptions(fd);
  EXPECT_EQ(UdpEndpoint::Bind(fd, "127.0.0.1", kToolPort), EADDRINUSE);
  UdpEndpoint::Close(holder);
}

TEST_F(UdpEndpointTest, PortHeldSeesEverySocketThatWouldShareTheReplies) {
  struct Case {
    const char* holder;  // address a socket holds the port on, with SO_REUSEADDR
    const char* probe;   // address the tool would bind
    bool held;
  };
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1", true}, {"0.0.0.0", "127.0.0.1", true},
      {"127.0.0.1", "0.0.0.0", true},   {"127.0.0.5", "127.0.0.1", false},
      {nullptr, "127.0.0.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.holder ? c.holder : "nothing") + " / " + c.probe);
    int holder = -1;
    if (c.holder) {
      ASSERT_EQ(UdpEndpoint::Open(holder), 0);
      UdpEndpoint::SetOptions(holder);
      ASSERT_EQ(UdpEndpoint::Bind(holder, c.holder, kToolPort), 0);
    }
    EXPECT_EQ(UdpEndpoint::PortHeld(c.probe, kToolPort), c.held);
    UdpEndpoint::Close(holder);
  }
}

TEST_F(UdpEndpointTest, SendToDeliversOrReportsTheErrno) {
  LoopbackSocket reader("0.0.0.0", 30718);
  ASSERT_TRUE(reader.Ok());
  const std::vector<std::uint8_t> query = {0, 1, 0, 0xF6};

  // Broadcast needs SO_BROADCAST, and (with no default route in the
  // namespace) a socket bound to the loopback address.
  ASSERT_EQ(UdpEndpoint::Bind(fd, "127.0.0.1", kToolPort), 0);
  EXPECT_EQ(UdpEndpoint::SendTo(fd, query, "255.255.255.255", 30718), EACCES);
  UdpEndpoint::SetOptions(fd);

  struct Case {
    std::string_view address;
    int result;
  };
  const Case cases[] = {
      {"255.255.255.255", 0},
      {"127.0.0.3", 0},
      {"", EINVAL},
      {"127.0.0.x", EINVAL},
      {std::string_view("127.0.0.3\0", 10), EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address));
    EXPECT_EQ(UdpEndpoint::SendTo(fd, query, c.address, 30718), c.result);
    if (c.result != 0) continue;
    auto datagram = reader.Receive();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->from, "127.0.0.1");
    EXPECT_EQ(datagram->port, kToolPort);
    EXPECT_EQ(datagram->bytes, query);
  }
  EXPECT_FALSE(reader.ReceiveNow());  // nothing went out for the bad addresses
  EXPECT_EQ(UdpEndpoint::SendTo(fd, std::vector<std::uint8_t>(70000), "127.0.0.3", 30718),
            EMSGSIZE);
}

// Closing "no socket" (-1) calls nothing: errno stays as it was and every
// open descriptor stays open; a real socket is closed.
TEST_F(UdpEndpointTest, ClosingNoSocketLeavesEveryDescriptorOpen) {
  errno = 0;
  UdpEndpoint::Close(-1);
  EXPECT_EQ(errno, 0);
  EXPECT_NE(::fcntl(fd, F_GETFD), -1);
  UdpEndpoint::Close(fd);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
  fd = -1;
}

}  // namespace
}  // namespace qm::test
