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
  int X(int du) const { return MulDiv(du, baseX_, 4); }
  int Y(int du) const { return MulDiv(du, baseY_, 8); }
  QSize Size(int cx, int cy) const { return {X(cx), Y(cy)}; }
  QRect Rect(int x, int y, int cx, int cy) const { return {X(x), Y(y), X(cx), Y(cy)}; }

  // a * b / c rounded half away from zero, as dialog-unit mapping does it.
  static int MulDiv(int a, int b, int c);

 private:
  int baseX_;
  int baseY_;
};

}  // namespace qm
