#include "app/kit/activity_indicator.h"

#include <QPainter>
#include <QTimer>

namespace zentutv {
namespace {

constexpr int kSpokes = 8;
constexpr int kStepMilliseconds = 100;

}  // namespace

ActivityIndicator::ActivityIndicator(QColor color, int size, QWidget* parent)
    : QWidget(parent), color_(color), timer_(new QTimer(this)) {
  setFixedSize(size, size);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_->setInterval(kStepMilliseconds);
  connect(timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % kSpokes;
    update();
  });
}

void ActivityIndicator::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_->start();
}

void ActivityIndicator::hideEvent(QHideEvent* event) {
  timer_->stop();
  QWidget::hideEvent(event);
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal radius = width() / 2.0;
  painter.translate(radius, radius);
  QPen pen(color_, width() / 9.0, Qt::SolidLine, Qt::RoundCap);
  for (int i = 0; i < kSpokes; ++i) {
    QColor spoke = color_;
    // The leading spoke is solid; the ones behind it fade.
    spoke.setAlphaF(0.25 + 0.75 * ((i - step_ + kSpokes) % kSpokes) / (kSpokes - 1.0));
    pen.setColor(spoke);
    painter.setPen(pen);
    painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
    painter.rotate(360.0 / kSpokes);
  }
}

}  // namespace zentutv
