/*
 * Measures a font once for an average letter width and a line height, both kept at 1 or more.
 */
#include "help/ui/dialog_units.h"

#include <QFontMetrics>
#include <algorithm>

namespace qm {

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Adding half of 52 first rounds to the nearest pixel: 390 gives 416 / 52 = 8.
  baseX_ = std::max(1, (letters + 26) / 52);  // rounded average
  baseY_ = std::max(1, metrics.height());
}

}  // namespace qm
