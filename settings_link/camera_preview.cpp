#include "settings_link/camera_preview.h"

#include <QPainter>

namespace zentutv {

CameraPreview::CameraPreview(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CameraPreview::ShowFrame(const QImage& frame) {
  frame_ = frame;
  update();
}

void CameraPreview::paintEvent(QPaintEvent* /*event*/) {
  if (frame_.isNull()) return;
  QPainter painter(this);
  const QSizeF filled = QSizeF(frame_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
  const QRectF target((width() - filled.width()) / 2, (height() - filled.height()) / 2,
                      filled.width(), filled.height());
  painter.drawImage(target, frame_);
}

}  // namespace zentutv
