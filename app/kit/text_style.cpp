#include "app/kit/text_style.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <array>
#include <cmath>
#include <cstdlib>

namespace zentutv {
namespace {

constexpr int kCategories = 12;
constexpr int kStandard = static_cast<int>(TextSizeCategory::kLarge);

// The platform's published sizes, per style, for each category from extra small to AX5.
constexpr std::array<std::array<double, kCategories>, 8> kStyleSizes = {{
    {25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58},  // Title 1
    {19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56},  // Title 2
    {17, 18, 19, 20, 22, 24, 26, 31, 37, 43, 49, 55},  // Title 3
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // Headline
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // Body
    {12, 13, 14, 15, 17, 19, 21, 25, 30, 36, 42, 49},  // Subheadline
    {12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44},  // Footnote
    {11, 11, 11, 12, 14, 16, 18, 22, 26, 32, 37, 43},  // Caption 1
}};

constexpr std::array<std::string_view, kCategories> kCategoryNames = {
    "xs", "s", "m", "standard", "xl", "xxl", "xxxl", "ax1", "ax2", "ax3", "ax4", "ax5"};

double DesktopScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1.0;
  return screen->logicalDotsPerInch() / 96.0;
}

}  // namespace

double ScaledPointSize(TextStyle style, double points, TextSizeCategory category) {
  const auto& sizes = kStyleSizes[static_cast<size_t>(style)];
  return points * sizes[static_cast<size_t>(category)] / sizes[kStandard];
}

std::optional<TextSizeCategory> ParseTextSizeCategory(std::string_view name) {
  for (size_t i = 0; i < kCategoryNames.size(); ++i) {
    if (kCategoryNames[i] == name) return static_cast<TextSizeCategory>(i);
  }
  return std::nullopt;
}

TextSizeCategory CategoryForDesktopScale(double scale) {
  // Body's size relative to the standard one is the scale each category stands for.
  const auto& body = kStyleSizes[static_cast<size_t>(TextStyle::kBody)];
  int best = kStandard;
  for (int i = 0; i < kCategories; ++i) {
    if (std::abs(body[i] / body[kStandard] - scale) <
        std::abs(body[best] / body[kStandard] - scale)) {
      best = i;
    }
  }
  return static_cast<TextSizeCategory>(best);
}

TextSizePreference& TextSizePreference::Instance() {
  static TextSizePreference* preference = new TextSizePreference();
  return *preference;
}

void TextSizePreference::Set(TextSizeCategory category, bool fixed) {
  fixed_ = fixed_ || fixed;
  if (category == category_) return;
  category_ = category;
  emit changed();
}

void TextSizePreference::FollowDesktop() {
  if (fixed_) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const auto follow = [this] {
    if (!fixed_) {
      const TextSizeCategory category = CategoryForDesktopScale(DesktopScale());
      if (category != category_) {
        category_ = category;
        emit changed();
      }
    }
  };
  follow();
  connect(screen, &QScreen::logicalDotsPerInchChanged, this, follow);
}

QFont ZentuFont(double points, QFont::Weight weight) {
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
  font.setWeight(weight);
  return font;
}

QFont ScaledFont(TextStyle style, double points, QFont::Weight weight) {
  return ZentuFont(ScaledPointSize(style, points, TextSizePreference::Instance().Category()),
                   weight);
}

void FollowTextSize(QWidget* widget, TextStyle style, double points, QFont::Weight weight) {
  widget->setFont(ScaledFont(style, points, weight));
  QObject::connect(&TextSizePreference::Instance(), &TextSizePreference::changed, widget,
                   [widget, style, points, weight] {
                     widget->setFont(ScaledFont(style, points, weight));
                     widget->updateGeometry();
                   });
}

}  // namespace zentutv
