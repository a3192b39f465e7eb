#pragma once

#include <QString>

class QWidget;

namespace zentutv {

class AlertView;

QString InstallNoticeTitle();
QString InstallNoticeMessage();

// Presents the install notice over `screen`: "官网安装指南" opens the guide, "知道了" closes.
AlertView* PresentInstallNotice(QWidget* screen);

}  // namespace zentutv
