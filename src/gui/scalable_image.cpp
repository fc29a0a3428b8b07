/*
 * Draws SVG pictures at the number of device pixels they are shown on, as a pixmap or through a
 * QIcon's engine. ScalableImage loads one renderer and shares it with the icons it makes, so an
 * icon can outlive its image. Both paths end in Render, after which the engine applies the style's
 * disabled or selected look. A picture that does not load leaves the renderer null and gives empty
 * results.
 */
#include "gui/scalable_image.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

QPixmap Render(QSvgRenderer& renderer, QSize pixels) {
  QPixmap pixmap(pixels);
  // A new QPixmap holds undefined pixels, so it is cleared before the SVG is drawn over it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
  return pixmap;
}

class SvgIconEngine final : public QIconEngine {
 public:
  explicit SvgIconEngine(std::shared_ptr<QSvgRenderer> renderer) : renderer_(std::move(renderer)) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    if (size.isEmpty()) return {};
    QPixmap pixmap = Render(*renderer_, size);
    if (mode == QIcon::Disabled || mode == QIcon::Selected) {
      QStyleOption option;
      option.palette = QApplication::palette();
      if (const QStyle* style = QApplication::style()) {
        pixmap = style->generatedIconPixmap(mode, pixmap, &option);
      }
    }
    return pixmap;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    // Takes device pixels here: a 16 by 16 rect at ratio 2 asks for 32 by 32, and the ratio set
    // afterwards maps that back onto the rect.
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, drawn);
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QIconEngine* clone() const override { return new SvgIconEngine(renderer_); }
  QString key() const override { return QStringLiteral("quillmere-svg"); }

 private:
  std::shared_ptr<QSvgRenderer> renderer_;
};

}  // namespace

ScalableImage::ScalableImage(const QString& resource) {
  auto renderer = std::make_shared<QSvgRenderer>(resource);
  if (!renderer->isValid()) return;
  size_ = renderer->viewBox().size();
  if (size_.isEmpty()) return;
  renderer_ = std::move(renderer);
}

QPixmap ScalableImage::pixmap(QSize logical, qreal devicePixelRatio) const {
  if (renderer_ == nullptr || logical.isEmpty()) return {};
  const qreal ratio = std::max<qreal>(devicePixelRatio, 1.0);
  // Rounding up keeps the last part of a pixel covered: 15 logical pixels at 1.25 make 18.75, so
  // 19 are drawn.
  const QSize pixels(static_cast<int>(std::ceil(logical.width() * ratio)),
                     static_cast<int>(std::ceil(logical.height() * ratio)));
  QPixmap drawn = Render(*renderer_, pixels);
  drawn.setDevicePixelRatio(ratio);
  return drawn;
}

QIcon ScalableImage::icon() const {
  if (renderer_ == nullptr) return {};
  return QIcon(new SvgIconEngine(renderer_));
}

}  // namespace qm
