// Draws the program's icon and images and writes them as PNG files under the
// given resources folder (images/<id>.png, icons/quillmere.png). Run once by
// hand when a picture changes; the files are kept in the repository.
//
//   QT_QPA_PLATFORM=offscreen drawimages resources
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

QImage Canvas(int width, int height, bool alpha = true) {
  QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(alpha ? Qt::transparent : Qt::white);
  return image;
}

void Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
}

// 148: an open door with an arrow leading out.
QImage ExitDoor() {
  QImage image = Canvas(16, 16);
  QPainter p(&image);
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
  return image;
}

// A round blue sign with one white character (149 "?", 150 "i").
QImage RoundSign(const QString& glyph, bool serif) {
  QImage image = Canvas(16, 16);
  QPainter p(&image);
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
  p.drawText(QRectF(0, 0, 16, 16.5), Qt::AlignCenter, glyph);
  return image;
}

// 146: two stacked pages, the front one with lines of text.
QImage TwoPages() {
  QImage image = Canvas(16, 16);
  QPainter p(&image);
  Smooth(p);
  p.setPen(QPen(QColor(90, 100, 120), 1));
  p.setBrush(QColor(225, 230, 240));
  p.drawRect(QRectF(1.5, 0.5, 9, 11));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(5.5, 4.5, 9, 11));
  p.setPen(QPen(QColor(70, 110, 190), 1));
  for (double y : {7.5, 9.5, 11.5, 13.5}) p.drawLine(QPointF(7.5, y), QPointF(12.5, y));
  return image;
}

// 147: a red cross.
QImage RedCross() {
  QImage image = Canvas(16, 16);
  QPainter p(&image);
  Smooth(p);
  p.setPen(QPen(QColor(120, 0, 0), 4.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  p.setPen(QPen(QColor(225, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
  p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  return image;
}

// 151: a dashed selection frame with a pointer over its corner.
QImage SelectionFrame() {
  QImage image = Canvas(16, 16);
  QPainter p(&image);
  p.setPen(QPen(QColor(40, 90, 190), 1, Qt::DashLine));
  p.setBrush(QColor(120, 170, 240, 70));
  p.drawRect(QRectF(0.5, 0.5, 11, 10));
  Smooth(p);
  QPolygonF pointer{{7.5, 6.5},   {7.5, 15.5},  {9.8, 13.2}, {11.4, 15.8},
                    {12.9, 15.0}, {11.3, 12.4}, {14.5, 12.4}};
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawPolygon(pointer);
  return image;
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
QImage Icon() {
  QImage image = Canvas(256, 256);
  QPainter p(&image);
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
  p.drawText(QRectF(150, 160, 90, 80), Qt::AlignCenter, QStringLiteral("Q"));
  return image;
}

// 136: the logo, 394 x 90, without alpha: the product name beside a reader.
QImage Logo() {
  QImage image = Canvas(394, 90, false);
  QPainter p(&image);
  Smooth(p);
  QLinearGradient back(0, 0, 394, 90);
  back.setColorAt(0, QColor(250, 252, 255));
  back.setColorAt(1, QColor(215, 228, 245));
  p.fillRect(image.rect(), back);
  p.setPen(QPen(QColor(35, 95, 170), 2));
  p.drawLine(QPointF(0, 88), QPointF(394, 88));
  Reader(p, QRectF(14, 12, 46, 66), 0.6);
  Waves(p, QPointF(60, 38), 12, 10, 3, QColor(35, 95, 170), 4);
  QFont name(QStringLiteral("DejaVu Sans"));
  name.setPixelSize(44);
  name.setBold(true);
  p.setFont(name);
  p.setPen(QColor(20, 60, 120));
  p.drawText(QRectF(110, 4, 280, 56), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Quillmere"));
  QFont line(QStringLiteral("DejaVu Sans"));
  line.setPixelSize(14);
  p.setFont(line);
  p.setPen(QColor(70, 85, 110));
  p.drawText(QRectF(112, 58, 280, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Reader network configuration"));
  return image;
}

bool Save(const QImage& image, const QString& path) {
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
  const auto image = [&](int id) { return root.filePath(QStringLiteral("images/%1.png").arg(id)); };
  bool ok = true;
  ok &= Save(Logo(), image(136));
  ok &= Save(TwoPages(), image(146));
  ok &= Save(RedCross(), image(147));
  ok &= Save(ExitDoor(), image(148));
  ok &= Save(RoundSign(QStringLiteral("?"), false), image(149));
  ok &= Save(RoundSign(QStringLiteral("i"), true), image(150));
  ok &= Save(SelectionFrame(), image(151));
  ok &= Save(Icon(), root.filePath(QStringLiteral("icons/quillmere.png")));
  return ok ? 0 : 1;
}
