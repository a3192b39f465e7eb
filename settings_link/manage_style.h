#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>

namespace zentutv::manage {

enum class Style { kTitle2, kHeadline, kBody, kSubheadline, kFootnote };

// The Manage tab's way to the UI kit: colours, scaled fonts, symbols and announcements. Main
// thread only.
QColor Colour(uint32_t rgb);
QFont Font(Style style, double points, QFont::Weight weight);
QIcon SymbolIcon(std::string_view symbol, uint32_t rgb, int points);
QString SymbolText(std::string_view symbol);
QFont SymbolFont(double points);
int LargeCornerRadius();
// Posts `text` for assistive technology (an Alert event; Qt 6.4 has no announcement call).
void AnnounceText(const QString& text);
// Replaces what AnnounceText does and returns the previous function: offscreen no assistive
// technology listens, so tests record the texts instead.
using Announcer = std::function<void(const QString& text)>;
Announcer SetAnnouncer(Announcer announcer);

}  // namespace zentutv::manage
