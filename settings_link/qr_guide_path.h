#pragma once

#include <QPainterPath>
#include <QSizeF>

namespace zentutv {

// The viewfinder guide drawn over the camera picture, as shapes for a view of `size` (logical
// pixels). Pure; called while painting on the main thread.

// The centred square's side: 0.68 of the shorter side.
double QRGuideSide(QSizeF size);

// The shaded area: the whole view minus the centred square with corners of radius 20, cut out
// by the even-odd rule.
QPainterPath QRGuideShade(QSizeF size);

// The four corner marks, top-left, top-right, bottom-right, bottom-left: from 26 along the
// vertical edge to 12, a quadratic curve through the corner to 12 along the horizontal edge,
// then to 26. Stroked, not filled.
QPainterPath QRGuideCorners(QSizeF size);

}  // namespace zentutv
