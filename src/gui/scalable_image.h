// The program's pictures are SVG, drawn afresh for the device pixels they are
// shown on: sharp at any scale factor, where a bitmap drawn for 1x is blurred.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <memory>

class QSvgRenderer;

namespace qm {

class ScalableImage {
 public:
  ScalableImage() = default;
  // A picture of the program's resources, ":/images/copy.svg" say. Null when
  // it does not load.
  explicit ScalableImage(const QString& resource);

  bool isNull() const { return renderer_ == nullptr; }
  // The size it was drawn for, in device-independent pixels.
  QSize size() const { return size_; }
  int width() const { return size_.width(); }
  int height() const { return size_.height(); }

  // Drawn at logical size times devicePixelRatio device pixels, and marked
  // with that ratio, so that it covers logical pixels exactly.
  QPixmap pixmap(QSize logical, qreal devicePixelRatio) const;
  QPixmap pixmap(qreal devicePixelRatio) const { return pixmap(size_, devicePixelRatio); }
  // An icon that draws the picture at whatever size and ratio it is asked
  // for, greyed out by the style when disabled.
  QIcon icon() const;

 private:
  std::shared_ptr<QSvgRenderer> renderer_;
  QSize size_;
};

}  // namespace qm
