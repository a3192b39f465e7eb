#include "app/kit/palette.h"

namespace zentutv {

QColor ZentuColor(uint32_t rgb) {
  return QColor::fromRgbF(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                          static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f);
}

}  // namespace zentutv
