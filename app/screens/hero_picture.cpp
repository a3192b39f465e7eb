#include "app/screens/hero_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/kit/accessibility.h"
#include "app/kit/palette.h"

namespace zentutv {
namespace {

constexpr double kHeightRatio = 0.47;
constexpr double kZoom = 1.07;
constexpr double kCornerRadius = 18;

}  // namespace

HeroPicture::HeroPicture(QImage image, QWidget* parent)
    : QWidget(parent), image_(std::move(image)) {
  HideFromAccessibility(this);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int HeroPicture::heightForWidth(int width) const {
  return static_cast<int>(std::lround(width * kHeightRatio));
}

QSize HeroPicture::sizeHint() const {
  return {362, heightForWidth(362)};
}

void HeroPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath container;
  container.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  painter.fillPath(container, ZentuColor(palette::kHeroFill));
  if (image_.isNull()) return;
  painter.setClipPath(container);
  const QSizeF filled =
      QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding) * kZoom;
  const QPointF origin((width() - filled.width()) / 2, (height() - filled.height()) / 2);
  painter.drawImage(QRectF(origin, filled), image_);
}

}  // namespace zentutv
