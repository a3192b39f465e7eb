#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/text_style.h"

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QWidget;

namespace zentutv {

// Builders of the install-side views: each returns a new, parentless widget ready for a layout.
// Sizes are points (logical pixels). Main thread only.

// The platform's "large" button corner, set once for every filled button.
inline constexpr int kLargeCornerRadius = 12;

// A multi-line label in the colour, its font scaled for the text-size preference, live.
QLabel* ZentuText(const QString& text, uint32_t rgb, TextStyle style, double points,
                  QFont::Weight weight);
QWidget* ZentuColumn(const std::vector<QWidget*>& views, int spacing);
QWidget* ZentuRow(const std::vector<QWidget*>& views, int spacing);
QWidget* ZentuPanel(const std::vector<QWidget*>& views, int spacing);
QAbstractButton* ZentuButton(const QString& title, const QString& symbol, bool primary,
                             std::function<void()> action);
QWidget* ZentuSymbol(const QString& symbol, uint32_t tint);
// A flexible spacer for rows.
QWidget* ZentuSpacer();

// The scrolling content area of `screen`: fills it (above `bottom_edge` when given), content
// column of spacing 17 pinned by the insets, never wider than the visible width. Returns the
// column's layout for the screen to fill.
QBoxLayout* ZentuScrollWithInsets(QWidget* screen, QWidget* bottom_edge, int top, int leading,
                                  int bottom, int trailing);
QBoxLayout* ZentuScroll(QWidget* screen);
// The scroll bar every scrolling area shows: a thin handle over the dark background.
void StyleThinScrollBar(QScrollArea* scroll);
QBoxLayout* ZentuScrollAbove(QWidget* screen, QWidget* bottom_edge);

QLabel* Heading(const QString& text, double points);
QWidget* Intro(const QString& title, const QString& text);
QLabel* Note(const QString& text);
QAbstractButton* Action(const QString& title, const QString& symbol, bool primary,
                        std::function<void()> handler);
QAbstractButton* PageButton(const QString& title, const QString& symbol, bool primary,
                            std::function<void()> handler, int minimum_height);
QLabel* PageIcon(const QString& symbol, uint32_t tint, int width, double points);
QAbstractButton* PageRow(const QString& title, const QString& subtitle, const QString& symbol,
                         uint32_t title_rgb, uint32_t subtitle_rgb, std::function<void()> handler);
QWidget* PageDivider();
void StylePageSurface(QWidget* view, uint32_t fill, std::optional<uint32_t> border,
                      int corner_radius);
QLabel* DeviceGlyph(int size, double points);
// The caution surface: StylePageSurface with fill #342D26 and border #594830 (the install home's
// notice row).
void StyleCautionSurface(QWidget* view, int corner_radius = 13);

// The accessible name given to a PageRow: "title，subtitle", or the title alone.
QString PageRowAccessibleName(const QString& title, const QString& subtitle);

}  // namespace zentutv
