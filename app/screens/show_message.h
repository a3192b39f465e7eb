#pragma once

#include <QString>

class QWidget;

namespace zentutv {

class AlertView;

// An alert over `screen` with the title, the message and one cancel action "知道了" that only
// closes it. Main thread only.
AlertView* ShowMessage(QWidget* screen, const QString& title, const QString& message);

}  // namespace zentutv
