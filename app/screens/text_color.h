#pragma once

#include <QLabel>
#include <cstdint>

#include "app/kit/palette.h"

namespace zentutv {

// Recolours a kit label (a status note turning caution, a heading turning back) in place.
// Main thread only.
inline void SetTextColor(QLabel* label, uint32_t rgb) {
  label->setStyleSheet(
      QStringLiteral("color: %1; background: transparent;").arg(ZentuColor(rgb).name()));
}

}  // namespace zentutv
