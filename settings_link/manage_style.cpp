#include "settings_link/manage_style.h"

#include "app/announce.h"
#include "app/page_builders.h"
#include "app/symbols.h"
#include "app/ui_color.h"

namespace zentutv::manage {

QColor Colour(uint32_t rgb) {
  return ZentuColor(rgb);
}

QFont Font(Style style, double points, QFont::Weight weight) {
  return ScaledFont(style, points, weight);
}

QIcon SymbolIcon(std::string_view symbol, uint32_t rgb, double points) {
  return zentutv::SymbolIcon(symbol, ZentuColor(rgb), points);
}

QPixmap SymbolPixmap(std::string_view symbol, uint32_t rgb, double points) {
  return zentutv::SymbolPixmap(symbol, ZentuColor(rgb), points);
}

int LargeCornerRadius() {
  return kLargeCornerRadius;
}

void StyleScrollBar(QScrollArea* scroll) {
  StyleThinScrollBar(scroll);
}

void AnnounceText(QWidget* source, const QString& text) {
  Announce(source, text);
}

}  // namespace zentutv::manage
