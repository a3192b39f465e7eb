#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace zentutv {

// What the picker hands back: the chosen file's path, or none when the user cancelled.
using PickedDocument = std::function<void(std::optional<std::string> path)>;
// A document picker: shows a chooser over `over` and calls `picked` once, later.
using DocumentPicker = std::function<void(QWidget* over, PickedDocument picked)>;

// Lets the user choose one file of any kind ("APK" first among the filters) and returns at
// once; `picked` runs once on the main thread with the chosen file's path, or none when the
// user cancelled. Goes through the desktop's file-chooser portal when one is on the session
// bus (as sandboxed apps must), else opens Qt's own file dialog over `over`'s window. What the
// file holds is not judged here. Main thread only.
void PickDocument(QWidget* over, PickedDocument picked);

// The same without looking for a portal: Qt's own dialog, window-modal over `over`.
void PickDocumentWithQtDialog(QWidget* over, PickedDocument picked);

}  // namespace zentutv
