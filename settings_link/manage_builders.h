#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "app/kit/palette.h"
#include "app/kit/screen_appearance.h"
#include "app/kit/text_style.h"

class QLabel;
class QAbstractButton;
class QScrollArea;

namespace zentutv::manage {

// The Manage tab's own small builder set: sizes and colours differ from the install-side kit.
// Every builder returns a new widget (owned by the caller until it is placed in a layout).
// Main thread only.

enum class Axis { kHorizontal = 0, kVertical = 1 };

// The tab's colours, named by role; every value is the kit's palette.
namespace color {
inline constexpr uint32_t kBackground = palette::kScreenBackground;
inline constexpr uint32_t kHeading = palette::kPrimaryText;
inline constexpr uint32_t kBody = palette::kManageBodyText;
inline constexpr uint32_t kError = palette::kManageError;
inline constexpr uint32_t kPlaceholderText = palette::kManagePlaceholder;
inline constexpr uint32_t kCursor = palette::kAccent;
inline constexpr uint32_t kGuideMark = palette::kAccent;
inline constexpr uint32_t kSecondaryFill = palette::kManageSecondaryFill;
inline constexpr uint32_t kSecondaryTitle = palette::kManageSecondaryTitle;
inline constexpr uint32_t kViewfinder = palette::kManageViewfinder;
inline constexpr uint32_t kUnavailable = palette::kManageUnavailable;
inline constexpr uint32_t kSavedGlyph = palette::kManageSavedGlyph;
inline constexpr uint32_t kSavedTile = palette::kManageSavedTile;
inline constexpr uint32_t kFailureGlyph = palette::kManageFailureGlyph;
inline constexpr uint32_t kFailureTile = palette::kManageFailureTile;
inline constexpr uint32_t kGuideShade = palette::kManageGuideShade;
}  // namespace color

QWidget* Stack(Axis axis, const std::vector<QWidget*>& views, int spacing);
QLabel* Label(std::string_view text, TextStyle style, uint32_t colour, double points,
              QFont::Weight weight);
// Adds `view` to `container`, all four edges at `inset`.
void Pin(QWidget* view, QWidget* container, int inset);
QLabel* Heading(std::string_view text, double points);
QWidget* Glyph(std::string_view symbol, uint32_t symbol_colour, uint32_t tile_colour, int size);
QWidget* Card(const std::vector<QWidget*>& views, int spacing);
QAbstractButton* Button(std::string_view title, std::optional<std::string_view> symbol,
                        bool primary, std::function<void()> action);
// A vertical scroll area filling `screen`, holding `content` 14 from the top, 28 from the
// bottom and 20 from each side. Above the keyboard: on Linux the keyboard is not on screen,
// so both forms end at the screen's bottom.
QScrollArea* InstallContent(QWidget* screen, QWidget* content, bool above_keyboard);

// Whether a button built here is the primary one (tests read it without pixels).
bool IsPrimary(const QAbstractButton* button);

// The base of the tab's screens: the tab's background; the navigation stack shows its bar
// above them (only a screen that asks, as the root does, hides it at the root).
class ManageScreen : public QWidget, public ScreenAppearance {
 public:
  explicit ManageScreen(QWidget* parent = nullptr);
};

// The banner shown while no link is saved.
class ManageHero : public QWidget {
 public:
  explicit ManageHero(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zentutv::manage
