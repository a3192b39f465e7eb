#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace zentutv {

// Keyboard focus made visible, as a desktop user expects: a 2-point ring inside a focused
// button or row, in its title's colour (so it shows on light and dark fills alike). Only focus
// that came from the keyboard (Tab, a shortcut) or was put there for it (an alert's default
// action) shows the ring; a click or the window's own activation shows none, as desktops draw
// focus only once the keyboard is in use. Main thread only.

// Makes `widget` take focus from Tab and clicks, repaint as its focus comes and goes, and, for a
// button, be pressed by Return or Enter.
void TakeKeyboardFocus(QWidget* widget);
// Whether `widget` should draw its ring now.
bool ShowsFocusRing(const QWidget* widget);
// Draws the ring 2 points inside `rect`, its corners following `radius`.
void PaintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour);

}  // namespace zentutv
