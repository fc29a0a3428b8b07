// The subnet cheat sheet as data: a header and one row per subnet bit count
// from 32 down to 8, with mask and address count, laid out in dialog units.
#pragma once

#include <string>
#include <vector>

namespace qm {

struct CheatSheetCell {
  std::string text;
  int x, y, cx, cy;  // dialog units; every cell is a centred static text
};

struct CheatSheetLayout {
  const char* caption;
  int cx, cy;                         // dialog units
  std::vector<CheatSheetCell> cells;  // header first, then row by row, left to right
};

inline constexpr int kCheatSheetFirstBits = 32;
inline constexpr int kCheatSheetLastBits = 8;

// "255.255.240.0" for 20 bits; bits outside 0..32 are clamped.
std::string SubnetMaskText(int bits);
// 2^(32 - bits) with commas between groups of three digits: "1,048,576" for 12.
std::string AddressCountText(int bits);

const CheatSheetLayout& SubnetCheatSheet();

struct ScreenRect {
  int left, top, right, bottom;
};
struct ScreenPoint {
  int x, y;
  bool operator==(const ScreenPoint&) const = default;
};

// Top-left corner that centres a window of sheetWidth x sheetHeight over
// owner. Signed division truncates toward zero, so a sheet larger than its
// owner gets a negative offset; the result is not kept on the screen.
ScreenPoint CenteredPosition(const ScreenRect& owner, int sheetWidth, int sheetHeight);

}  // namespace qm
