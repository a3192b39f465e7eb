#include "app/kit/aspect_fit_image.h"

#include <QPainter>

namespace zentutv {

AspectFitImage::AspectFitImage(int height, QWidget* parent) : QWidget(parent) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AspectFitImage::SetImage(QImage image) {
  image_ = std::move(image);
  update();
}

void AspectFitImage::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                      fitted);
  painter.drawImage(target, image_);
}

}  // namespace zentutv
