#pragma once

#include <QStringList>

class QWidget;

namespace zentutv {

// The texts a user sees in `root`: bar title, labels, button titles, field texts or their
// placeholders, then any open alert; in reading order (top to bottom, then left to right).
// Main thread only.
QStringList VisibleTexts(QWidget* root);

}  // namespace zentutv
