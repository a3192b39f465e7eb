#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace zentutv {

// The panel naming the TV a screen acts on: a "tv.fill" tile in the accent colour, the
// "HOST:PORT" target and a subtitle. Main thread only.
QWidget* TargetPanel(const QString& host, int64_t port, const QString& subtitle);

}  // namespace zentutv
