#include "app/screens/help_screen.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "app/kit/app_resources.h"
#include "app/kit/browser.h"
#include "app/kit/page_builders.h"
#include "app/kit/palette.h"

namespace zentutv {
namespace {

struct HelpTopic {
  const char* title;
  const char* symbol;
  const char* body;
};

constexpr HelpTopic kTopics[] = {
    {"在哪里查看电视地址？", "network",
     "在电视的设置或网络信息中查看 IP 地址。传统网络调试一般使用 "
     "5555，也可能由设备指定其他端口。可在助手里粘贴电视显示的完整 IP:端口。"},
    {"为什么搜不到电视？", "wifi.exclamationmark",
     "有些电视不广播调试地址，可以手动输入。确认两台设备使用同一个家庭网络，以及「设置 → "
     "隐私与安全性 → 本地网络」已允许手机助手。访客网络或设备隔离也可能影响连接。"},
    {"电视只显示六位配对码", "key.horizontal",
     "在「手动输入地址」切到「六位码配对」。填弹窗里的配对端口和六位码，"
     "配对成功后再填无线调试首页的连接端口。电视重新开启无线调试后，连接端口可能会变化。"},
    {"电视拒绝安装", "exclamationmark.shield",
     "兼容性取决于电视的系统和固件。请查看电视上的授权或安装提示。手机助手免费，"
     "支持的机型可以用它安装官方 ZentuTV。"},
    {"电视已经装好 ZentuTV", "house",
     "在安装与调试连接电视后，可以直接设置默认桌面或守护。添加壁纸、"
     "上传素材等操作可以在「管理 ZentuTV」里完成。"},
};

// The app mark: 38 by 38, aspect-fill, clipped to a corner radius of 11.
QLabel* AppMark() {
  auto* mark = new QLabel();
  mark->setFixedSize(38, 38);
  mark->setAccessibleName(QStringLiteral("ZentuTV"));
  const QImage image(AppResourceFile(QStringLiteral("zentu-mark"), QStringLiteral("png")));
  if (image.isNull()) return mark;
  const qreal ratio = mark->devicePixelRatioF();
  QPixmap clipped(QSize(38, 38) * ratio);
  clipped.setDevicePixelRatio(ratio);
  clipped.fill(Qt::transparent);
  QPainter painter(&clipped);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath corner;
  corner.addRoundedRect(QRectF(0, 0, 38, 38), 11, 11);
  painter.setClipPath(corner);
  const QSizeF filled = QSizeF(image.size()).scaled(QSizeF(38, 38), Qt::KeepAspectRatioByExpanding);
  painter.drawImage(QRectF(QPointF((38 - filled.width()) / 2, (38 - filled.height()) / 2), filled),
                    image);
  painter.end();
  mark->setPixmap(clipped);
  return mark;
}

}  // namespace

QString HelpFooterText(const QString& version) {
  return QStringLiteral("ZentuTV 手机助手 · iOS ") + version;
}

QWidget* ZentuHelp::Topic(const QString& title, const QString& body, const QString& symbol) {
  QWidget* header = ZentuRow({ZentuSymbol(symbol, palette::kAccent), Heading(title, 18)}, 11);
  return ZentuPanel(
      {header, ZentuText(body, palette::kSecondaryText, TextStyle::kBody, 14, QFont::Normal)}, 11);
}

ZentuHelp::ZentuHelp(QWidget* parent) : ZentuScreen(parent) {
  setWindowTitle(QStringLiteral("帮助"));
  QBoxLayout* content = ZentuScroll(this);
  content->addWidget(ZentuRow({AppMark(),
                               ZentuText(QStringLiteral("ZentuTV"), palette::kPrimaryText,
                                         TextStyle::kTitle3, 22, QFont::Bold),
                               ZentuSpacer(),
                               ZentuText(QStringLiteral("帮助"), palette::kSecondaryText,
                                         TextStyle::kCaption1, 13, QFont::Medium)},
                              10));
  content->addWidget(
      Intro(QStringLiteral("连接与安装指南"), QStringLiteral("按电视显示的调试方式操作。")));
  for (const HelpTopic& topic : kTopics) {
    content->addWidget(Topic(QString::fromUtf8(topic.title), QString::fromUtf8(topic.body),
                             QString::fromLatin1(topic.symbol)));
  }
  content->addWidget(ZentuButton(QStringLiteral("查看完整安装教程"),
                                 QStringLiteral("arrow.up.right.square"), true,
                                 [] { ZentuOpenGuide(); }));
  content->addWidget(Action(QStringLiteral("开源说明与问题反馈"),
                            QStringLiteral("chevron.left.forwardslash.chevron.right"), false,
                            [] { OpenInBrowser(SourceRepositoryURL()); }));
  QLabel* footer = ZentuText(HelpFooterText(QCoreApplication::applicationVersion()),
                             palette::kSecondaryText, TextStyle::kFootnote, 13, QFont::Medium);
  footer->setObjectName(QStringLiteral("helpFooter"));
  content->addWidget(footer);
}

}  // namespace zentutv
