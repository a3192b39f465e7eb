#pragma once

#include <QString>

class QWidget;

namespace zentutv {

// Speaks `text` through the accessibility layer: Qt 6.4 has no announcement call, so a hidden
// label of `source`'s window takes the text and raises an Alert event. Main thread only.
void Announce(QWidget* source, const QString& text);

}  // namespace zentutv
