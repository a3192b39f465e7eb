#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zentutv {

// Speaks `text` through the accessibility layer. Qt 6.4 has no announcement call and its bus
// bridge drops Alert events, so a notification of `source`'s window (a 1-pixel label under
// everything) takes the text and shows again: a screen reader speaks a notification that
// becomes showing. The Alert event is raised as well. Main thread only.
void Announce(QWidget* source, const QString& text);

// Also told of every announcement. The offscreen platform has no accessibility bridge, so Qt
// drops the Alert event there; tests listen here instead. Returns the previous observer.
using AnnouncementObserver = std::function<void(const QString& text)>;
AnnouncementObserver SetAnnouncementObserver(AnnouncementObserver observer);

}  // namespace zentutv
