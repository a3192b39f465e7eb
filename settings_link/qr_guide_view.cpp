#include "settings_link/qr_guide_view.h"

#include <QPainter>

#include "settings_link/manage_builders.h"
#include "settings_link/qr_guide_path.h"

namespace zentutv {
namespace {

QColor ShadeColour() {
  QColor shade = ZentuColor(manage::color::kGuideShade);
  shade.setAlpha(palette::kManageGuideShadeAlpha);
  return shade;
}

}  // namespace

QRGuideView::QRGuideView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void QRGuideView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QSizeF area = size();
  painter.fillPath(QRGuideShade(area), ShadeColour());
  QPen mark(ZentuColor(manage::color::kGuideMark), 3);
  mark.setCapStyle(Qt::RoundCap);
  painter.strokePath(QRGuideCorners(area), mark);
}

}  // namespace zentutv
