#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <string_view>

#include "app/text_style.h"

class QScrollArea;
class QWidget;

namespace zentutv::manage {

using Style = TextStyle;

// The Manage tab's way to the UI kit: colours, scaled fonts, symbols and announcements. Main
// thread only.
QColor Colour(uint32_t rgb);
QFont Font(Style style, double points, QFont::Weight weight);
QIcon SymbolIcon(std::string_view symbol, uint32_t rgb, double points);
QPixmap SymbolPixmap(std::string_view symbol, uint32_t rgb, double points);
int LargeCornerRadius();
void StyleScrollBar(QScrollArea* scroll);
void AnnounceText(QWidget* source, const QString& text);

}  // namespace zentutv::manage
