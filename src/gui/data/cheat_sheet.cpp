#include "gui/data/cheat_sheet.h"

// The window translates these texts (context "CheatSheet"); lupdate finds
// them by this mark. The data stays Qt-free: the mark is the text itself.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

#include <algorithm>
#include <array>
#include <cstdint>

namespace qm {

namespace {

constexpr int kColumnX[3] = {10, 70, 152};
constexpr int kColumnWidth[3] = {44, 61, 42};
constexpr int kCellHeight = 8;
constexpr int kHeaderY = 11;
// The rows were placed by hand, so their spacing alternates between 10 and 11.
constexpr std::array<int, 25> kRowY = {22,  33,  44,  55,  65,  76,  87,  97,  108,
                                       119, 129, 140, 151, 161, 172, 183, 193, 203,
                                       214, 225, 236, 247, 257, 268, 279};

CheatSheetLayout BuildSheet() {
  CheatSheetLayout sheet{QT_TRANSLATE_NOOP("CheatSheet", "Subnet Cheat Sheet"), 217, 300, {}};
  const char* headers[3] = {QT_TRANSLATE_NOOP("CheatSheet", "# Subnet Bits"),
                            QT_TRANSLATE_NOOP("CheatSheet", "Subnet"),
                            QT_TRANSLATE_NOOP("CheatSheet", "# Addresses")};
  for (int c = 0; c < 3; ++c) {
    sheet.cells.push_back({headers[c], kColumnX[c], kHeaderY, kColumnWidth[c], kCellHeight});
  }
  for (int bits = kCheatSheetFirstBits; bits >= kCheatSheetLastBits; --bits) {
    const int y = kRowY[static_cast<std::size_t>(kCheatSheetFirstBits - bits)];
    const std::string texts[3] = {std::to_string(bits), SubnetMaskText(bits),
                                  AddressCountText(bits)};
    for (int c = 0; c < 3; ++c) {
      sheet.cells.push_back({texts[c], kColumnX[c], y, kColumnWidth[c], kCellHeight});
    }
  }
  // Two cells of the original layout sit off the grid; the sheet keeps them.
  sheet.cells[5].y = 23;                        // "1" of the first row
  sheet.cells[sheet.cells.size() - 1].cx = 38;  // "16,777,216"
  return sheet;
}

}  // namespace

std::string SubnetMaskText(int bits) {
  bits = std::clamp(bits, 0, 32);
  const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!text.empty()) text += '.';
    text += std::to_string((mask >> shift) & 0xFF);
  }
  return text;
}

std::string AddressCountText(int bits) {
  bits = std::clamp(bits, 0, 32);
  const std::string digits = std::to_string(std::uint64_t{1} << (32 - bits));
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

const CheatSheetLayout& SubnetCheatSheet() {
  static const CheatSheetLayout sheet = BuildSheet();
  return sheet;
}

ScreenPoint CenteredPosition(const ScreenRect& owner, int sheetWidth, int sheetHeight) {
  const int ownerWidth = owner.right - owner.left;
  const int ownerHeight = owner.bottom - owner.top;
  return {owner.left + (ownerWidth - sheetWidth) / 2, owner.top + (ownerHeight - sheetHeight) / 2};
}

}  // namespace qm
