/*
 * Pins the result codes of ParseOctet and ParseDottedQuad and what they write. ParseOctet returns
 * 0 on success, 1 for malformed text, 2 above 255, 3 below 0, and -1 for a null output or a text
 * over 1024 bytes. ParseDottedQuad returns the position of the first bad or absent octet, 5 for
 * one too many, and -1 for a null output.
 */
#include "engine/parsers.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

TEST(ParseOctet, ResultsAndValues) {
  struct Case {
    std::string text;
    int result;
    std::uint8_t octet;  // expected when result is 0
  };
  // Leading blanks, one sign and leading zeros are accepted, but nothing may follow the digits.
  // The sign alone does not make a value negative: "-0" is 0.
  const Case cases[] = {
      {"0", 0, 0},
      {"255", 0, 255},
      {"007", 0, 7},
      {"-0", 0, 0},
      {"+24", 0, 24},
      {" 24", 0, 24},
      {"\t24", 0, 24},
      {"024", 0, 24},
      {"256", 2, 0},
      {"-1", 3, 0},
      {"4294967296", 2, 0},  // beyond 32 bits, by its sign
      {"-4294967296", 3, 0},
      {"99999999999999999999999", 2, 0},
      {"-99999999999999999999999", 3, 0},
      {"24 ", 1, 0},
      {"x", 1, 0},
      {"1x", 1, 0},
      {"0x10", 1, 0},
      {"+-1", 1, 0},
      {"--1", 1, 0},
      {"", 1, 0},
      {" ", 1, 0},
      {"-", 1, 0},
      {"\u0661", 1, 0},  // a non-ASCII digit is no digit here
      {"2\u00b2", 1, 0},
      {std::string(1024, '0'), 0, 0},
      {std::string(1025, '0'), -1, 0},
  };
  for (const Case& c : cases) {
    // No successful case expects 99, so it shows that nothing was written.
    std::uint8_t octet = 99;
    EXPECT_EQ(ParseOctet(c.text, &octet), c.result) << c.text.substr(0, 30);
    // The octet is written only on success.
    EXPECT_EQ(octet, c.result == 0 ? c.octet : 99) << c.text.substr(0, 30);
  }
  EXPECT_EQ(ParseOctet("1", nullptr), -1);
}

TEST(ParseDottedQuad, ResultsAndOctets) {
  struct Case {
    std::string text;
    int result;
    std::array<std::uint8_t, 4> octets;  // 99 = not written
  };
  // Empty parts between dots are skipped. Octets are written as they are read: "1.-2.3.4" stores
  // 1, fails at the second part with result 2 and leaves the other three at 99.
  const Case cases[] = {
      {"192.168.1.1", 0, {192, 168, 1, 1}},
      {"192..168.1.1", 0, {192, 168, 1, 1}},
      {".192.168.1.1", 0, {192, 168, 1, 1}},
      {"192.168.1.1.", 0, {192, 168, 1, 1}},
      {"...0.0.3.0...", 0, {0, 0, 3, 0}},
      {"+1. 2.003.-0", 0, {1, 2, 3, 0}},
      {"192.168.1", 4, {192, 168, 1, 99}},
      {"192.168.1.1.1", 5, {192, 168, 1, 1}},
      {"192.168.1.256", 4, {192, 168, 1, 99}},
      {"10.0.0.1 ", 4, {10, 0, 0, 99}},
      {"", 1, {99, 99, 99, 99}},
      {"....", 1, {99, 99, 99, 99}},
      {"   ", 1, {99, 99, 99, 99}},
      {"a.b.c.d", 1, {99, 99, 99, 99}},
      {"1.-2.3.4", 2, {1, 99, 99, 99}},
      {"1.2.x.4", 3, {1, 2, 99, 99}},
      {"1,2,3,4", 1, {99, 99, 99, 99}},
      {"192.168.1.1\u00a0", 4, {192, 168, 1, 99}},
      {"1.2.3." + std::string(1025, '4'), 4, {1, 2, 3, 99}},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 4> o = {99, 99, 99, 99};
    EXPECT_EQ(ParseDottedQuad(c.text, &o[0], &o[1], &o[2], &o[3]), c.result) << c.text;
    EXPECT_EQ(o, c.octets) << c.text;
  }
}

TEST(ParseDottedQuad, AMissingOutputIsRefusedBeforeAnythingIsWritten) {
  std::uint8_t a = 99, b = 99, c = 99, d = 99;
  EXPECT_EQ(ParseDottedQuad("1.2.3.4", &a, &b, &c, nullptr), -1);
  EXPECT_EQ(ParseDottedQuad("1.2.3.4", nullptr, &b, &c, &d), -1);
  // The outputs are checked before the text, so "x" gives -1 here and not 1.
  EXPECT_EQ(ParseDottedQuad("x", &a, nullptr, &c, &d), -1);
  EXPECT_EQ(a + b + c + d, 4 * 99);
}

}  // namespace
}  // namespace qm
