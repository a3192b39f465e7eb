#include "app/screens/install_notice.h"

#include "app/kit/alerts.h"
#include "app/kit/browser.h"

namespace zentutv {

QString InstallNoticeTitle() {
  return QStringLiteral("关于手机助手，先说清楚");
}

QString InstallNoticeMessage() {
  return QStringLiteral(
      "手机助手是安装 ZentuTV 的一种额外的免费方式。能不能用取决于电视：不是每台电视都能打开 "
      "ADB 调试，有些电视打开了也会拒绝通过 ADB 安装应用。所以安装失败，并不说明电视或手机助手"
      "有问题。\n\n"
      "你也可以用 U 盘或电脑安装 ZentuTV，官网有完整的安装指南。\n\n"
      "只要电视能打开 ADB，用其他方式装好之后，手机助手仍然可以连接电视，打开守护需要的权限。");
}

AlertView* PresentInstallNotice(QWidget* screen) {
  return PresentAlert(
      screen,
      {InstallNoticeTitle(),
       InstallNoticeMessage(),
       {{QStringLiteral("官网安装指南"), AlertActionStyle::kDefault, [] { ZentuOpenGuide(); }},
        {QStringLiteral("知道了"), AlertActionStyle::kCancel, {}}}});
}

}  // namespace zentutv
