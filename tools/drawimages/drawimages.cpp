// Draws the program's icon and images and writes them as SVG files under the
// given resources folder (images/<name>.svg, icons/quillmere.svg), and the
// icon as a 256-pixel PNG too for the desktops that want one. Run once by hand
// when a picture changes; the files are kept in the repository. Text is
// written as outlines, so that a picture looks the same without its font.
//
//   QT_QPA_PLATFORM=offscreen drawimages resources
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <cstdio>
#include <functional>

namespace {

// One line of text in the painter's font and pen colour, placed in box as
// QPainter::drawText would place it, drawn as its outline.
void Text(QPainter& p, const QRectF& box, Qt::Alignment align, const QString& text) {
  const QFontMetricsF metrics(p.font());
  double x = box.left();
  if (align & Qt::AlignHCenter) x += (box.width() - metrics.horizontalAdvance(text)) / 2;
  const double baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
  QPainterPath path;
  path.addText(QPointF(x, baseline), p.font(), text);
  p.save();
  p.setBrush(p.pen().color());
  p.setPen(Qt::NoPen);
  p.drawPath(path);
  p.restore();
}

void Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
}

// 148: an open door with an arrow leading out.
void ExitDoor(QPainter& p) {
  Smooth(p);
  p.setPen(QPen(QColor(90, 60, 30), 1));
  p.setBrush(QColor(235, 225, 205));
  p.drawRect(QRectF(1.5, 1.5, 8, 13));  // frame
  QPolygonF door{{1.5, 1.5}, {6.5, 3.0}, {6.5, 15.5}, {1.5, 14.5}};
  p.setBrush(QColor(160, 100, 45));
  p.drawPolygon(door);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 210, 80));
  p.drawEllipse(QPointF(5.2, 9.0), 0.9, 0.9);  // knob
  p.setBrush(QColor(30, 150, 60));
  QPolygonF arrow{{8.5, 6.5},   {11.5, 6.5}, {11.5, 4.0}, {15.5, 8.0},
                  {11.5, 12.0}, {11.5, 9.5}, {8.5, 9.5}};
  p.drawPolygon(arrow);
}

// A round blue sign with one white character (149 "?", 150 "i").
void RoundSign(QPainter& p, const QString& glyph, bool serif) {
  Smooth(p);
  QRadialGradient fill(QPointF(6, 5), 10);
  fill.setColorAt(0, QColor(110, 170, 240));
  fill.setColorAt(1, QColor(20, 80, 180));
  p.setPen(QPen(QColor(15, 55, 130), 1));
  p.setBrush(fill);
  p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
  QFont font(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  Text(p, QRectF(0, 0, 16, 16.5), Qt::AlignCenter, glyph);
}

// 146: two stacked pages, the front one with lines of text.
void TwoPages(QPainter& p) {
  Smooth(p);
  p.setPen(QPen(QColor(90, 100, 120), 1));
  p.setBrush(QColor(225, 230, 240));
  p.drawRect(QRectF(1.5, 0.5, 9, 11));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5.5, 4.5, 9, 11));
  p.setPen(QPen(QColor(70, 110, 190), 1));
  for (double y : {7.5, 9.5, 11.5, 13.5}) p.drawLine(QPointF(7.5, y), QPointF(12.5, y));
}

// 147: a red cross.
void RedCross(QPainter& p) {
  Smooth(p);
  p.setPen(QPen(QColor(120, 0, 0), 4.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  p.setPen(QPen(QColor(225, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

// 151: a dashed selection frame with a pointer over its corner.
void SelectionFrame(QPainter& p) {
  p.setPen(QPen(QColor(40, 90, 190), 1, Qt::DashLine));
  p.setBrush(QColor(120, 170, 240, 70));
  p.drawRect(QRectF(0.5, 0.5, 11, 10));
  Smooth(p);
  QPolygonF pointer{{7.5, 6.5},   {7.5, 15.5},  {9.8, 13.2}, {11.4, 15.8},
                    {12.9, 15.0}, {11.3, 12.4}, {14.5, 12.4}};
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPolygon(pointer);
}

// The reader filter's sign: a magnifying glass in a grey that stands out
// from a light and from a dark field alike (3:1 or more against white and
// against Adwaita-Dark's field).
void Magnifier(QPainter& p) {
  Smooth(p);
  const QColor grey(120, 120, 120);
  p.setPen(QPen(grey, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(6.5, 6.5), 4.2, 4.2);
  p.setPen(QPen(grey, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.8, 9.8), QPointF(14.0, 14.0));
}

// Radio waves leaving a point, drawn as arcs to the right of it.
void Waves(QPainter& p, QPointF origin, double first, double step, int count, QColor colour,
           double width) {
  for (int i = 0; i < count; ++i) {
    const double r = first + step * i;
    QColor c = colour;
    c.setAlphaF(1.0 - 0.22 * i);
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(origin.x() - r, origin.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
  }
}

// A reader: a rounded box with an antenna panel, seen from the front.
void Reader(QPainter& p, QRectF box, double scale) {
  QLinearGradient body(box.topLeft(), box.bottomLeft());
  body.setColorAt(0, QColor(250, 250, 252));
  body.setColorAt(1, QColor(200, 208, 220));
  p.setPen(QPen(QColor(60, 70, 90), 2 * scale));
  p.setBrush(body);
  p.drawRoundedRect(box, 8 * scale, 8 * scale);
  const QRectF panel = box.adjusted(10 * scale, 10 * scale, -10 * scale, -28 * scale);
  p.setPen(QPen(QColor(30, 80, 150), 1.5 * scale));
  p.setBrush(QColor(60, 130, 210));
  p.drawRoundedRect(panel, 4 * scale, 4 * scale);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 190, 90));
  p.drawEllipse(QPointF(box.left() + 16 * scale, box.bottom() - 14 * scale), 4 * scale, 4 * scale);
  p.setBrush(QColor(240, 170, 40));
  p.drawEllipse(QPointF(box.left() + 30 * scale, box.bottom() - 14 * scale), 4 * scale, 4 * scale);
}

// The application icon: a reader sending waves, on a rounded tile.
void Icon(QPainter& p) {
  Smooth(p);
  QLinearGradient tile(0, 0, 0, 256);
  tile.setColorAt(0, QColor(35, 95, 170));
  tile.setColorAt(1, QColor(15, 45, 100));
  p.setPen(Qt::NoPen);
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
  Reader(p, QRectF(36, 58, 104, 150), 1.5);
  Waves(p, QPointF(140, 118), 30, 26, 3, QColor(255, 255, 255), 12);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(64);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(255, 210, 80));
  Text(p, QRectF(150, 160, 90, 80), Qt::AlignCenter, QStringLiteral("Q"));
}

// 136: the logo, 394 x 90, without alpha: the product name beside a reader.
void Logo(QPainter& p) {
  Smooth(p);
  QLinearGradient back(0, 0, 394, 90);
  back.setColorAt(0, QColor(250, 252, 255));
  back.setColorAt(1, QColor(215, 228, 245));
  p.fillRect(QRectF(0, 0, 394, 90), back);
  p.setPen(QPen(QColor(35, 95, 170), 2));
  p.drawLine(QPointF(0, 88), QPointF(394, 88));
  Reader(p, QRectF(14, 12, 46, 66), 0.6);
  Waves(p, QPointF(60, 38), 12, 10, 3, QColor(35, 95, 170), 4);
  QFont name(QStringLiteral("DejaVu Sans"));
  name.setPixelSize(44);
  name.setBold(true);
  p.setFont(name);
  p.setPen(QColor(20, 60, 120));
  Text(p, QRectF(110, 4, 280, 56), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Quillmere"));
  // The line below the name is the window's to draw, in the user's
  // language: see the main window's logo.
}

using Picture = std::function<void(QPainter&)>;

bool SaveSvg(const Picture& draw, QSize size, const QString& path) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(QFileInfo(path).baseName());
  svg.setDescription(QStringLiteral("Quillmere"));
  QPainter p;
  if (p.begin(&svg)) {
    draw(p);
    if (p.end()) return true;
  }
  std::fprintf(stderr, "drawimages: cannot write %s\n", qPrintable(path));
  return false;
}

bool SavePng(const Picture& draw, QSize size, const QString& path) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  draw(p);
  p.end();
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "drawimages: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: drawimages RESOURCES_DIR\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  if (!root.mkpath(QStringLiteral("images")) || !root.mkpath(QStringLiteral("icons"))) {
    std::fprintf(stderr, "drawimages: cannot create folders under %s\n", argv[1]);
    return 1;
  }
  const auto image = [&](const char* name) {
    return root.filePath(QStringLiteral("images/%1.svg").arg(QLatin1String(name)));
  };
  const QSize menu(16, 16);
  bool ok = true;
  ok &= SaveSvg(Logo, QSize(394, 90), image("logo"));
  ok &= SaveSvg(TwoPages, menu, image("copy"));
  ok &= SaveSvg(RedCross, menu, image("clear"));
  ok &= SaveSvg(ExitDoor, menu, image("exit"));
  ok &= SaveSvg([](QPainter& p) { RoundSign(p, QStringLiteral("?"), false); }, menu, image("help"));
  ok &= SaveSvg([](QPainter& p) { RoundSign(p, QStringLiteral("i"), true); }, menu, image("about"));
  ok &= SaveSvg(SelectionFrame, menu, image("select-all"));
  ok &= SaveSvg(Magnifier, menu, image("search"));
  ok &= SaveSvg(Icon, QSize(256, 256), root.filePath(QStringLiteral("icons/quillmere.svg")));
  ok &= SavePng(Icon, QSize(256, 256), root.filePath(QStringLiteral("icons/quillmere.png")));
  return ok ? 0 : 1;
}
