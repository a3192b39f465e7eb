#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace zentutv {

// Keyboard focus made visible, as a desktop user expects: a 2-point ring inside a focused
// button or row, in its title's colour (so it shows on light and dark fills alike). A widget given
// focus by a click shows none (the pointer already says where it is). Main thread only.

// Makes `widget` take focus from Tab and clicks, and repaint as its focus comes and goes.
void TakeKeyboardFocus(QWidget* widget);
// Whether `widget` should draw its ring now.
bool ShowsFocusRing(const QWidget* widget);
// Draws the ring 2 points inside `rect`, its corners following `radius`.
void PaintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour);

}  // namespace zentutv
