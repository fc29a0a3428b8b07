// The search by address range: readers asked one address at a time, as
// across a router, are listed with how they were found, and a reader found
// that way is changed only at its own address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace qm::test {
namespace {

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(CliTest, RangeSearchListsReadersByAddressAndChangesThemOnlyThere) {
  StartSimulator(sim::MakeReaders(3));  // 127.0.0.2-4

  // By the range alone: the two asked, complete, and said to be found so.
  CliResult result = Run({"discover", "--adapter", "lo", "--range", "127.0.0.2-127.0.0.3",
                          "--no-broadcast", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(CountOf(result.out, "\"found_by\":\"range\""), 2u) << result.out;
  EXPECT_EQ(CountOf(result.out, "\"extended_version\":\"V1.0.4\""), 2u) << result.out;
  EXPECT_EQ(result.out.find("127.0.0.4"), std::string::npos) << result.out;

  // With the broadcast as well, every reader answers it: none is range-only.
  result = Run({"discover", "--adapter", "lo", "--range", "127.0.0.2/32", "--csv"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find(",shared_address,shared_mac,found_by\r\n"), std::string::npos);
  EXPECT_EQ(CountOf(result.out, ",broadcast\r\n"), 3u) << result.out;

  // A new address alone would be broadcast by MAC, which crosses no router.
  const std::vector<std::string> byRange = {"--range", "127.0.0.2", "--no-broadcast", "--yes"};
  std::vector<std::string> args = {"set", "--adapter", "lo", "--reader", "127.0.0.2", "--ip",
                                   "127.0.0.60"};
  args.insert(args.end(), byRange.begin(), byRange.end());
  result = Run(args);
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_NE(result.err.find("which does not cross a router"), std::string::npos) << result.err;
  ExpectNothingSet();

  // Sent to its address, the change is made and then seen at the new one,
  // which the check after the change asks by unicast too.
  args.insert(args.begin() + 7, {"--subnet-bits", "8", "--clear-gateway"});
  result = Run(args);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(simulator->Readers()[0].address, "127.0.0.60");
}

TEST_F(CliTest, RangeOptionsAreCheckedBeforeAnythingIsSent) {
  StartSimulator(sim::MakeReaders(1));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--range", "10.0.0.0/8"}, "--range 10.0.0.0/8 holds more than 65,536 addresses"},
      {{"--range", "127.0.0"}, "--range 127.0.0 is not an address range"},
      {{"--range", "127.0.0.9-127.0.0.2"}, "the last address comes before the first"},
      {{"--range", "224.0.0.1"}, "holds addresses no reader can have"},
      {{"--range", "127.0.0.0/16", "--range", "127.1.0.0/24"}, "more than 65,536 addresses in all"},
      {{"--range", "192.0.2.0/24"}, "192.0.2.1-192.0.2.254 is not reached through the adapter 127.0.0.1"},
      {{"--rate", "0", "--range", "127.0.0.2"}, "--rate needs a number of queries per second"},
      {{"--no-broadcast"}, "--no-broadcast needs --range"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"discover", "--adapter", "lo"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_TRUE(Received(0xF6).empty());
}

}  // namespace
}  // namespace qm::test
