#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <optional>
#include <span>
#include <string_view>

namespace zentutv {

// The system symbol names the screens use, each mapped to a glyph of the Material Icons font.
struct SymbolGlyph {
  std::string_view name;
  char32_t codepoint;
};
std::span<const SymbolGlyph> SymbolTable();

// The Material Icons code point for a symbol name; nullopt for a name not in the table. Pure.
std::optional<char32_t> SymbolCodepoint(std::string_view name);

// The Material Icons font (loaded once from the system's font package) at `pixels`.
// Main thread only.
QFont SymbolFont(double pixels);

// The symbol drawn in `tint`, `pixels` high, at the screen's device pixel ratio; a null
// pixmap for an unknown name. Main thread only.
QPixmap SymbolPixmap(std::string_view name, const QColor& tint, double pixels);
QIcon SymbolIcon(std::string_view name, const QColor& tint, double pixels);

}  // namespace zentutv
