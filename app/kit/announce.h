#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zentutv {

// Speaks `text` through the accessibility layer: Qt 6.4 has no announcement call, so a hidden
// label of `source`'s window takes the text and raises an Alert event. Main thread only.
void Announce(QWidget* source, const QString& text);

// Also told of every announcement. The offscreen platform has no accessibility bridge, so Qt
// drops the Alert event there; tests listen here instead. Returns the previous observer.
using AnnouncementObserver = std::function<void(const QString& text)>;
AnnouncementObserver SetAnnouncementObserver(AnnouncementObserver observer);

}  // namespace zentutv
