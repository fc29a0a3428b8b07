/*
 * Checks how typed address ranges become spans of first and last address. ParseAddressRange
 * handles one text and gives either a span or an error, which SpanText lets the table compare as
 * text. ParseAddressRanges adds a limit on the total, and MergedSpans joins spans that touch or
 * overlap, tested on plain numbers.
 */
#include "engine/address_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

TEST(AddressRange, ReadsTheThreeFormsAndRefusesTheRest) {
  const struct {
    const char* text;
    const char* span;   // as SpanText gives it back; nullptr: refused
    const char* error;  // part of the message when refused
  } cases[] = {
      {"10.2.0.0/24", "10.2.0.1-10.2.0.254", nullptr},
      {"10.2.0.77/24", "10.2.0.1-10.2.0.254", nullptr},  // any address of the subnet
      {"10.2.0.0/16", "10.2.0.1-10.2.255.254", nullptr},
      {"10.2.0.4/31", "10.2.0.4-10.2.0.5", nullptr},      // no network or broadcast address
      {"10.2.0.9/32", "10.2.0.9", nullptr},
      {"10.2.0.9", "10.2.0.9", nullptr},
      {"10.2.0.9-10.2.1.3", "10.2.0.9-10.2.1.3", nullptr},
      {"10.0.0.0-10.1.0.0", nullptr, "more than 65,536"},
      {"10.0.0.0/15", nullptr, "more than 65,536"},
      {"10.2.0.9-10.2.0.1", nullptr, "the last address comes before the first"},
      {"10.2.0.0/33", nullptr, "is not an address range"},
      {"10.2.0.0/", nullptr, "is not an address range"},
      {"10.2.0.0/2x", nullptr, "is not an address range"},
      {"10.2.0", nullptr, "is not an address range"},
      {"10.2.0.256", nullptr, "is not an address range"},
      {" 10.2.0.1", nullptr, "is not an address range"},
      {"", nullptr, "is not an address range"},
      {"0.0.0.1", nullptr, "no reader can have"},
      {"239.1.1.1", nullptr, "no reader can have"},
      {"223.255.255.0/24", "223.255.255.1-223.255.255.254", nullptr},
      {"255.255.255.255", nullptr, "no reader can have"},
  };
  for (const auto& c : cases) {
    const ParsedRange parsed = ParseAddressRange(c.text);
    if (c.span != nullptr) {
      ASSERT_TRUE(parsed.span) << c.text << ": " << parsed.error;
      EXPECT_EQ(SpanText(*parsed.span), c.span) << c.text;
    } else {
      EXPECT_FALSE(parsed.span) << c.text;
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.text << ": " << parsed.error;
    }
  }
  // What the user typed comes back printable, whatever it held.
  const ParsedRange odd = ParseAddressRange(std::string("1.2\x1b[2J\0x", 10));
  // The length 10 is passed because the text holds a zero byte, where a plain C string would end.
  // The error may quote the input, but not its escape or zero bytes.
  EXPECT_EQ(odd.error.find('\x1b'), std::string::npos);
  EXPECT_EQ(odd.error.find('\0'), std::string::npos);
}

TEST(AddressRange, SeveralRangesHoldASixteenAtMostInAll) {
  // Two /17 ranges give 32,766 addresses each, 65,532 together, and fit. Below, 65,534 and the 6
  // of a /29 make 65,540: each range fits alone, so the total is refused, no spans are returned
  // and the error names the range that went over.
  EXPECT_EQ(ParseAddressRanges({"10.0.0.0/17", "10.1.0.0/17"}).spans.size(), 2u);
  const ParsedRanges tooMany = ParseAddressRanges({"10.0.0.0/16", "10.1.0.0/29"});
  EXPECT_TRUE(tooMany.spans.empty());
  EXPECT_NE(tooMany.error.find("--range 10.1.0.0/29: the ranges hold more than 65,536"),
            std::string::npos)
      << tooMany.error;
}

// Overlapping and adjacent ranges are asked as one: each address once.
TEST(AddressRange, OverlappingRangesAreMerged) {
  struct Case {
    std::vector<AddressSpan> given;
    std::vector<AddressSpan> merged;
  };
  // Results are in ascending order whatever the input order. 20 and 21 are neighbours and join; 20
  // and 22 leave 21 out and stay apart. The last case ends at the highest 32-bit value, where
  // adding 1 to look for a neighbour would wrap to 0.
  const Case cases[] = {
      {{{10, 20}, {15, 30}}, {{10, 30}}},
      {{{15, 30}, {10, 20}}, {{10, 30}}},
      {{{10, 20}, {21, 22}}, {{10, 22}}},
      {{{10, 20}, {22, 23}}, {{10, 20}, {22, 23}}},
      {{{10, 20}, {12, 13}, {5, 5}}, {{5, 5}, {10, 20}}},
      {{{0xFFFFFFF0u, 0xFFFFFFFFu}, {0xFFFFFFFEu, 0xFFFFFFFFu}}, {{0xFFFFFFF0u, 0xFFFFFFFFu}}},
  };
  for (const Case& c : cases) EXPECT_EQ(MergedSpans(c.given), c.merged);
}

}  // namespace
}  // namespace qm
