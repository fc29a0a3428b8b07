/*
 * Checks the subnet cheat sheet against a table written by hand, in text, order and position. The
 * sheet is one flat list of cells, three to a row, so cell i belongs to row i / 3 and column i %
 * 3, and both tests of the sheet rely on that order. The other tests cover the mask and count
 * texts at the ends of their range and the rounding used to centre a window over its owner.
 */
#include "gui/data/cheat_sheet.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace qm {
namespace {

struct Row {
  const char* bits;
  const char* mask;
  const char* addresses;
};

// The sheet as users know it, written out rather than computed.
constexpr std::array<Row, 26> kExpected = {{
    {"# Subnet Bits", "Subnet", "# Addresses"},
    {"32", "255.255.255.255", "1"},
    {"31", "255.255.255.254", "2"},
    {"30", "255.255.255.252", "4"},
    {"29", "255.255.255.248", "8"},
    {"28", "255.255.255.240", "16"},
    {"27", "255.255.255.224", "32"},
    {"26", "255.255.255.192", "64"},
    {"25", "255.255.255.128", "128"},
    {"24", "255.255.255.0", "256"},
    {"23", "255.255.254.0", "512"},
    {"22", "255.255.252.0", "1,024"},
    {"21", "255.255.248.0", "2,048"},
    {"20", "255.255.240.0", "4,096"},
    {"19", "255.255.224.0", "8,192"},
    {"18", "255.255.192.0", "16,384"},
    {"17", "255.255.128.0", "32,768"},
    {"16", "255.255.0.0", "65,536"},
    {"15", "255.254.0.0", "131,072"},
    {"14", "255.252.0.0", "262,144"},
    {"13", "255.248.0.0", "524,288"},
    {"12", "255.240.0.0", "1,048,576"},
    {"11", "255.224.0.0", "2,097,152"},
    {"10", "255.192.0.0", "4,194,304"},
    {"9", "255.128.0.0", "8,388,608"},
    {"8", "255.0.0.0", "16,777,216"},
}};

// One y per row of kExpected, heading first. The steps are 10 or 11, so a row's place has to be
// looked up.
constexpr std::array<int, 26> kRowY = {11,  22,  33,  44,  55,  65,  76,  87,  97,
                                       108, 119, 129, 140, 151, 161, 172, 183, 193,
                                       203, 214, 225, 236, 247, 257, 268, 279};

TEST(CheatSheet, TextsFollowTheRuleAndMatchTheKnownTable) {
  const CheatSheetLayout& sheet = SubnetCheatSheet();
  EXPECT_STREQ(sheet.caption, "Subnet Cheat Sheet");
  EXPECT_EQ(sheet.cx, 217);
  EXPECT_EQ(sheet.cy, 300);
  // The loop below reaches index 25 * 3 + 2 = 77, so a shorter list has to end the test here.
  ASSERT_EQ(sheet.cells.size(), 78u);
  for (std::size_t row = 0; row < kExpected.size(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(sheet.cells[row * 3].text, kExpected[row].bits);
    EXPECT_EQ(sheet.cells[row * 3 + 1].text, kExpected[row].mask);
    EXPECT_EQ(sheet.cells[row * 3 + 2].text, kExpected[row].addresses);
  }
}

TEST(CheatSheet, CellsStandOnTheirGridExceptTheTwoOddOnes) {
  const CheatSheetLayout& sheet = SubnetCheatSheet();
  const int x[3] = {10, 70, 152};
  const int cx[3] = {44, 61, 42};
  for (std::size_t i = 0; i < sheet.cells.size(); ++i) {
    SCOPED_TRACE(sheet.cells[i].text);
    const std::size_t row = i / 3;
    const std::size_t column = i % 3;
    const CheatSheetCell& cell = sheet.cells[i];
    EXPECT_EQ(cell.x, x[column]);
    EXPECT_EQ(cell.cy, 8);
    // Cell 5 is row 1, column 2, and stands at 23 where its row has 22; cell 77 is row 25, column
    // 2, and is 38 wide where its column has 42.
    EXPECT_EQ(cell.y, i == 5 ? 23 : kRowY[row]);
    EXPECT_EQ(cell.cx, i == 77 ? 38 : cx[column]);
  }
  EXPECT_EQ(sheet.cells[5].text, "1");
  EXPECT_EQ(sheet.cells[77].text, "16,777,216");
}

TEST(CheatSheet, MaskAndCountAtTheEnds) {
  // Zero bits leave all 32 for addresses: 2^32 = 4,294,967,296, one more than an unsigned 32-bit
  // number holds. Bits below 0 count as 0, and bits above 32 as 32.
  EXPECT_EQ(SubnetMaskText(0), "0.0.0.0");
  EXPECT_EQ(AddressCountText(0), "4,294,967,296");
  EXPECT_EQ(SubnetMaskText(40), "255.255.255.255");  // clamped
  EXPECT_EQ(AddressCountText(-3), "4,294,967,296");
}

TEST(CheatSheet, CenteredPositionTruncatesTowardZero) {
  struct Case {
    ScreenRect owner;
    int width, height;
    ScreenPoint want;
  };
  // The position is the owner's corner plus half the size difference: 100 + (400 - 200) / 2 = 200.
  // A window larger than its owner starts to its left and above, and the result is not moved back
  // onto the screen.
  const Case cases[] = {
      {{100, 100, 500, 400}, 200, 100, {200, 200}},
      {{100, 100, 501, 401}, 200, 100, {200, 200}},      // (401 - 200) / 2 = 100
      {{0, 0, 100, 100}, 301, 201, {-100, -50}},         // -201 / 2 = -100, not -101
      {{-300, -200, 100, 100}, 200, 100, {-200, -100}},  // owner partly off the screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CenteredPosition(c.owner, c.width, c.height), c.want)
        << c.owner.left << "," << c.owner.top;
  }
}

}  // namespace
}  // namespace qm
