#include "app/kit/symbols.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <array>

namespace zentutv {
namespace {

constexpr char kMaterialIconsFile[] =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The screens' symbol names and the Material Icons glyph closest in meaning.
constexpr std::array<SymbolGlyph, 44> kSymbols = {{
    {"arrow.clockwise", 0xe5d5},                          // refresh
    {"arrow.counterclockwise", 0xe042},                   // replay
    {"arrow.down.to.line", 0xf090},                       // download
    {"arrow.left", 0xe5c4},                               // arrow_back
    {"arrow.right", 0xe5c8},                              // arrow_forward
    {"arrow.up.right.square", 0xe89e},                    // open_in_new
    {"camera", 0xe412},                                   // photo_camera
    {"checkmark.circle.fill", 0xe86c},                    // check_circle
    {"chevron.backward", 0xe2ea},                         // arrow_back_ios_new
    {"chevron.left.forwardslash.chevron.right", 0xe86f},  // code
    {"chevron.right", 0xe5cc},                            // chevron_right
    {"circle", 0xe836},                                   // radio_button_unchecked
    {"circle.fill", 0xef4a},                              // circle
    {"doc.on.clipboard", 0xe14f},                         // content_paste
    {"ellipsis", 0xe5d3},                                 // more_horiz
    {"ellipsis.circle", 0xef64},                          // pending
    {"exclamationmark.shield", 0xf014},                   // gpp_maybe
    {"folder", 0xe2c7},                                   // folder
    {"gearshape", 0xe8b8},                                // settings
    {"heart", 0xe87e},                                    // favorite_border
    {"house", 0xe88a},                                    // home
    {"info.circle", 0xe88f},                              // info_outline
    {"key.horizontal", 0xe0da},                           // vpn_key
    {"link", 0xe157},                                     // link
    {"magnifyingglass", 0xe8b6},                          // search
    {"network", 0xeb2f},                                  // lan
    {"pencil", 0xe3c9},                                   // edit
    {"qrcode.viewfinder", 0xf206},                        // qr_code_scanner
    {"questionmark.circle", 0xe8fd},                      // help_outline
    {"rectangle.portrait.and.arrow.right", 0xe9ba},       // logout
    {"safari", 0xe87a},                                   // explore
    {"shield", 0xe9e0},                                   // shield
    {"shield.lefthalf.filled", 0xe32a},                   // security
    {"shield.slash", 0xe9d4},                             // remove_moderator
    {"slider.horizontal.3", 0xe429},                      // tune
    {"square.and.arrow.up", 0xe6b8},                      // ios_share
    {"trash", 0xe92e},                                    // delete_outline
    {"tv", 0xe333},                                       // tv
    {"tv.fill", 0xe639},                                  // live_tv
    {"video.slash", 0xe04c},                              // videocam_off
    {"wifi.exclamationmark", 0xf063},                     // signal_wifi_bad
    {"xmark", 0xe5cd},                                    // close
    {"xmark.circle.fill", 0xe5c9},                        // cancel
    {"plus", 0xe145},                                     // add
}};

QString MaterialIconsFamily() {
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kMaterialIconsFile));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
  }();
  return family;
}

}  // namespace

std::span<const SymbolGlyph> SymbolTable() {
  return kSymbols;
}

std::optional<char32_t> SymbolCodepoint(std::string_view name) {
  for (const SymbolGlyph& symbol : kSymbols) {
    if (symbol.name == name) return symbol.codepoint;
  }
  return std::nullopt;
}

QFont SymbolFont(double pixels) {
  QFont font(MaterialIconsFamily());
  font.setPixelSize(std::max(1, static_cast<int>(pixels + 0.5)));
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

QPixmap SymbolPixmap(std::string_view name, const QColor& tint, double pixels) {
  const std::optional<char32_t> codepoint = SymbolCodepoint(name);
  if (!codepoint) return {};
  const qreal ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
  const int side = std::max(1, static_cast<int>(pixels + 0.5));
  QPixmap pixmap(static_cast<int>(side * ratio + 0.5), static_cast<int>(side * ratio + 0.5));
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(SymbolFont(pixels));
  painter.setPen(tint);
  const char32_t glyph = *codepoint;
  painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
  return pixmap;
}

QIcon SymbolIcon(std::string_view name, const QColor& tint, double pixels) {
  const QPixmap pixmap = SymbolPixmap(name, tint, pixels);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

}  // namespace zentutv
