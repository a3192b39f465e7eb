#pragma once

#include <QString>

class QProgressBar;

namespace zentutv {

// A thin bar in the palette: track #273449, progress in the accent colour, no text; its
// accessible name is `accessible_name` and its value a fraction set through
// SetProgressFraction. Returns a new parentless widget. Main thread only.
QProgressBar* ZentuProgressBar(const QString& accessible_name);

// Shows `fraction` of the bar filled (clamped to 0...1).
void SetProgressFraction(QProgressBar* bar, double fraction);

// The fraction the bar shows.
double ProgressFraction(const QProgressBar* bar);

}  // namespace zentutv
