// Dialog units of a font, as dialog templates measure positions and sizes:
// a horizontal unit is a quarter of the average letter width, a vertical unit
// an eighth of the font height. Every window of the tool maps its template
// with this one converter.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace qm {

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  // Horizontal and vertical units in pixels.
  int X(int du) const { return Scale(du, baseX_, 4); }
  int Y(int du) const { return Scale(du, baseY_, 8); }
  QSize Size(int cx, int cy) const { return {X(cx), Y(cy)}; }
  QRect Rect(int x, int y, int cx, int cy) const { return {X(x), Y(y), X(cx), Y(cy)}; }

 private:
  // units * base / parts in whole pixels, a half pixel rounded away from
  // zero: integer arithmetic, so that a layout is the same on every machine.
  static int Scale(int units, int base, int parts);

  int baseX_;
  int baseY_;
};

}  // namespace qm
