#include "settings_link/manage_style.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <utility>

namespace zentutv::manage {

QColor Colour(uint32_t rgb) {
  return QColor::fromRgb(rgb & 0xFFFFFF);
}

QFont Font(Style /*style*/, double points, QFont::Weight weight) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(static_cast<int>(points + 0.5));
  font.setWeight(weight);
  return font;
}

QIcon SymbolIcon(std::string_view /*symbol*/, uint32_t /*rgb*/, int /*points*/) {
  return {};
}

QString SymbolText(std::string_view /*symbol*/) {
  return {};
}

QFont SymbolFont(double points) {
  QFont font(QStringLiteral("Material Icons"));
  font.setPixelSize(static_cast<int>(points + 0.5));
  return font;
}

int LargeCornerRadius() {
  return 12;
}

namespace {

void RaiseAlert(const QString& text) {
  QWidget* focus = QApplication::focusWidget();
  QObject* source = focus != nullptr ? static_cast<QObject*>(focus) : qApp;
  source->setProperty("announcement", text);
  QAccessibleEvent event(source, QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
}

Announcer& CurrentAnnouncer() {
  static Announcer announcer = RaiseAlert;
  return announcer;
}

}  // namespace

void AnnounceText(const QString& text) {
  if (CurrentAnnouncer()) CurrentAnnouncer()(text);
}

Announcer SetAnnouncer(Announcer announcer) {
  return std::exchange(CurrentAnnouncer(), std::move(announcer));
}

}  // namespace zentutv::manage
