#pragma once

#include "app/screens/install_services.h"

namespace zentutv {

// Lets the user choose one file of any kind ("APK" first among the filters) and returns at
// once; `picked` runs once on the main thread with the chosen file's path, or none when the
// user cancelled. Goes through the desktop's file-chooser portal when one is on the session
// bus (as sandboxed apps must), else opens Qt's own file dialog over `over`'s window. What the
// file holds is not judged here. Main thread only.
void PickDocument(QWidget* over, PickedDocument picked);

// The same without looking for a portal: Qt's own dialog, window-modal over `over`.
void PickDocumentWithQtDialog(QWidget* over, PickedDocument picked);

}  // namespace zentutv
