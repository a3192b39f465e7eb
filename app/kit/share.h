#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zentutv {

// Asks where to save a copy of a file: the path chosen, or empty when the user cancelled.
using SaveLocationChooser = std::function<QString(QWidget* over, const QString& suggested)>;

// The share sheet of this platform: a save dialog opening in the Pictures folder, then a copy
// of `file` to the chosen path (an existing file there is replaced). False when `file` is
// missing, the user cancelled or the copy failed. Main thread only.
bool ShareFile(QWidget* over, const QString& file);
// Replaces the chooser (tests answer without a dialog); returns the previous one.
SaveLocationChooser SetSaveLocationChooser(SaveLocationChooser chooser);
// Where the dialog opens: the user's Pictures folder, or home when there is none.
QString PicturesFolder();

}  // namespace zentutv
