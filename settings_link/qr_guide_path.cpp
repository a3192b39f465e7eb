#include "settings_link/qr_guide_path.h"

#include <QRectF>
#include <algorithm>

namespace zentutv {
namespace {

constexpr double kSideRatio = 0.68;
constexpr double kCornerRadius = 20;
constexpr double kMarkLength = 26;
constexpr double kMarkBend = 12;

QRectF GuideSquare(QSizeF size) {
  const double side = QRGuideSide(size);
  return QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

}  // namespace

double QRGuideSide(QSizeF size) {
  return kSideRatio * std::min(size.width(), size.height());
}

QPainterPath QRGuideShade(QSizeF size) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addRect(QRectF(QPointF(0, 0), size));
  path.addRoundedRect(GuideSquare(size), kCornerRadius, kCornerRadius);
  return path;
}

QPainterPath QRGuideCorners(QSizeF size) {
  const QRectF square = GuideSquare(size);
  struct Corner {
    QPointF at;
    double dx, dy;  // along the horizontal and vertical edges, into the square
  };
  const Corner corners[] = {
      {square.topLeft(), +1, +1},
      {square.topRight(), -1, +1},
      {square.bottomRight(), -1, -1},
      {square.bottomLeft(), +1, -1},
  };
  QPainterPath path;
  for (const Corner& c : corners) {
    path.moveTo(c.at + QPointF(0, c.dy * kMarkLength));
    path.lineTo(c.at + QPointF(0, c.dy * kMarkBend));
    path.quadTo(c.at, c.at + QPointF(c.dx * kMarkBend, 0));
    path.lineTo(c.at + QPointF(c.dx * kMarkLength, 0));
  }
  return path;
}

}  // namespace zentutv
