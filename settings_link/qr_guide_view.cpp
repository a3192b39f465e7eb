#include "settings_link/qr_guide_view.h"

#include <QPainter>

#include "settings_link/manage_builders.h"
#include "settings_link/qr_guide_path.h"

namespace zentutv {

QRGuideView::QRGuideView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void QRGuideView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QSizeF area = size();
  painter.fillPath(QRGuideShade(area), QColor(0, 0, 0, 102));  // black at 40 %
  QPen mark(manage::Colour(manage::color::kGuideMark), 3);
  mark.setCapStyle(Qt::RoundCap);
  painter.strokePath(QRGuideCorners(area), mark);
}

}  // namespace zentutv
