#pragma once

#include <QFont>
#include <QObject>
#include <optional>
#include <string_view>

namespace zentutv {

// The named text styles whose metrics scale a point size with the user's text-size preference.
enum class TextStyle {
  kTitle1,
  kTitle2,
  kTitle3,
  kHeadline,
  kBody,
  kSubheadline,
  kFootnote,
  kCaption1
};

// The text-size preference, smallest to largest; kLarge is the platform's standard size.
enum class TextSizeCategory {
  kExtraSmall,
  kSmall,
  kMedium,
  kLarge,
  kExtraLarge,
  kExtraExtraLarge,
  kExtraExtraExtraLarge,
  kAccessibilityMedium,
  kAccessibilityLarge,
  kAccessibilityExtraLarge,
  kAccessibilityExtraExtraLarge,
  kAccessibilityExtraExtraExtraLarge,
};

// `points` scaled for `category` the way the platform's published table scales `style`
// (the style's size at the category over its size at the standard category). Pure.
double ScaledPointSize(TextStyle style, double points, TextSizeCategory category);

// "xs", "s", "m", "standard", "xl", "xxl", "xxxl", "ax1" ... "ax5"; nullopt for anything else.
std::optional<TextSizeCategory> ParseTextSizeCategory(std::string_view name);

// The nearest category for a desktop font scaling factor (1.0 = standard). Pure.
TextSizeCategory CategoryForDesktopScale(double scale);

// The process's current preference and its change signal. Main thread only.
class TextSizePreference final : public QObject {
  Q_OBJECT
 public:
  static TextSizePreference& Instance();
  TextSizeCategory Category() const { return category_; }
  // Sets the category; emits changed() when it differs. A fixed category (from --text-size)
  // stops the desktop's scaling from changing it later.
  void Set(TextSizeCategory category, bool fixed = false);
  // Follows the desktop's font scaling (the primary screen's logical DPI), live, unless fixed.
  // Qt's own high-DPI zoom, on by default, takes a font DPI into the window's pixel ratio and
  // leaves the logical DPI at 96: the text then grows with the window and is not scaled twice.
  void FollowDesktop();

 signals:
  void changed();

 private:
  TextSizeCategory category_ = TextSizeCategory::kLarge;
  bool fixed_ = false;
};

// Noto Sans CJK SC at the given size in points (logical pixels) and weight, not yet scaled.
QFont ZentuFont(double points, QFont::Weight weight);

// The font of `style` at `points`, scaled for the current preference. Main thread only.
QFont ScaledFont(TextStyle style, double points, QFont::Weight weight);

// Keeps `widget`'s font scaled for the current preference, now and on every change; the
// connection ends with the widget. Main thread only.
void FollowTextSize(QWidget* widget, TextStyle style, double points, QFont::Weight weight);

}  // namespace zentutv
