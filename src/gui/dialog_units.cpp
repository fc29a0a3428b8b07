/*
 * Measures a font once in the constructor, then scales template units by the two pixel sizes kept
 * from it.
 */
#include "gui/dialog_units.h"

#include <QFontMetrics>
#include <algorithm>

namespace qm {

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabetWidth = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The 52 letters over 26 give twice the average: a width of 345 gives 13, then 14 / 2 = 7.
  baseX_ = std::max(1, (alphabetWidth / 26 + 1) / 2);  // the average letter, rounded
  baseY_ = std::max(1, metrics.height());
}

int DialogUnits::Scale(int units, int base, int parts) {
  const long long product = static_cast<long long>(units) * base;
  const long long half = parts / 2;
  return static_cast<int>(product >= 0 ? (product + half) / parts : (product - half) / parts);
}

}  // namespace qm
