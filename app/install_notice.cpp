#include "app/install_notice.h"

#include "app/alerts.h"
#include "app/browser.h"

namespace zentutv {

QString InstallNoticeTitle() {
  return QStringLiteral("关于手机助手，先说清楚");
}

QString InstallNoticeMessage() {
  return QStringLiteral(
      "手机助手是安装 ZentuTV 的一种额外方式，完全免费。\n\n"
      "能不能用取决于电视：不是每台电视都允许打开 ADB 调试，有些电视打开了也会拒绝通过 ADB "
      "安装应用。所以安装失败并不说明电视或手机助手有问题。你也可以用 U "
      "盘或电脑安装 ZentuTV，官网有完整的安装指南。\n\n"
      "只要电视能打开 ADB，用其他方式装好 ZentuTV 之后，仍然可以用手机助手连接电视，"
      "打开守护需要的权限。");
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
