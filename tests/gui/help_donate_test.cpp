// The help and donation screens in a real navigation stack, offscreen: their texts as the
// user reads them, the links they hand to the browser, the pictures they show and save.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/kit/app_resources.h"
#include "app/kit/aspect_fit_image.h"
#include "app/kit/browser.h"
#include "app/kit/navigation_stack.h"
#include "app/kit/segmented_control.h"
#include "app/kit/share.h"
#include "app/screens/donate_screen.h"
#include "app/screens/help_screen.h"
#include "app/shell/screen_registry.h"
#include "app/shell/visible_texts.h"

namespace zentutv {
namespace {

QAbstractButton* ButtonTitled(QWidget* screen, const QString& title) {
  for (QAbstractButton* button : screen->findChildren<QAbstractButton*>()) {
    if (button->text() == title) return button;
  }
  return nullptr;
}

// Records what would have gone to the system browser, answering `result`.
class BrowserRecorder {
 public:
  explicit BrowserRecorder(bool result)
      : previous_(SetBrowserFunction([this, result](const QUrl& url) {
          opened.push_back(url.toString());
          return result;
        })) {}
  ~BrowserRecorder() { SetBrowserFunction(previous_); }
  std::vector<QString> opened;

 private:
  BrowserFunction previous_;
};

// A resource folder of the test's own, with pictures of known colours.
class ResourceFolder {
 public:
  ResourceFolder() : previous_(SetAppResourceFolder(dir_.path())) {}
  ~ResourceFolder() { SetAppResourceFolder(previous_); }
  QString Write(const QString& file, QColor colour, const char* format) {
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = dir_.filePath(file);
    EXPECT_TRUE(picture.save(path, format));
    return path;
  }

 private:
  QTemporaryDir dir_;
  QString previous_;
};

TEST(HelpScreenTest, ShowsTheGuideInReadingOrder) {
  NavigationStack stack;
  stack.resize(390, 844);
  stack.Push(new ZentuHelp(), false);
  stack.show();
  QApplication::processEvents();
  const QStringList expected = {
      QStringLiteral("ZentuTV"),
      QStringLiteral("帮助"),
      QStringLiteral("连接与安装指南"),
      QStringLiteral("按电视显示的调试方式操作。"),
      QStringLiteral("在哪里查看电视地址？"),
      QStringLiteral("在电视的设置或网络信息中查看 IP 地址。传统网络调试一般使用 "
                     "5555，也可能由设备指定其他端口。可在助手里粘贴电视显示的完整 IP:端口。"),
      QStringLiteral("为什么搜不到电视？"),
      QStringLiteral("有些电视不广播调试地址，可以手动输入。确认两台设备使用同一个家庭网络，"
                     "以及「设置 → 隐私与安全性 → "
                     "本地网络」已允许手机助手。访客网络或设备隔离也可能影响连接。"),
      QStringLiteral("电视只显示六位配对码"),
      QStringLiteral("在「手动输入地址」切到「六位码配对」。填弹窗里的配对端口和六位码，"
                     "配对成功后再填无线调试首页的连接端口。电视重新开启无线调试后，"
                     "连接端口可能会变化。"),
      QStringLiteral("电视拒绝安装"),
      QStringLiteral("兼容性取决于电视的系统和固件。请查看电视上的授权或安装提示。"
                     "手机助手免费，支持的机型可以用它安装官方 ZentuTV。"),
      QStringLiteral("电视已经装好 ZentuTV"),
      QStringLiteral("在安装与调试连接电视后，可以直接设置默认桌面或守护。添加壁纸、"
                     "上传素材等操作可以在「管理 ZentuTV」里完成。"),
      QStringLiteral("查看完整安装教程"),
      QStringLiteral("开源说明与问题反馈"),
      HelpFooterText(QApplication::applicationVersion()),
  };
  EXPECT_EQ(VisibleTexts(&stack), expected);
  EXPECT_FALSE(stack.BarVisible()) << "the help tab's root has no bar";
}

TEST(HelpScreenTest, FooterEndsWithTheVersionOrNothing) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("1.4.2"), QStringLiteral("ZentuTV 手机助手 · iOS 1.4.2")},
      {QString(), QStringLiteral("ZentuTV 手机助手 · iOS ")},
  };
  const QString saved = QApplication::applicationVersion();
  for (const auto& [version, footer] : cases) {
    QApplication::setApplicationVersion(version);
    ZentuHelp help;
    const auto* label = help.findChild<QLabel*>(QStringLiteral("helpFooter"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), footer);
  }
  QApplication::setApplicationVersion(saved);
}

TEST(HelpScreenTest, GuideAndRepositoryReachTheBrowserAndFailuresStaySilent) {
  for (bool browser_works : {true, false}) {
    BrowserRecorder browser(browser_works);
    ZentuHelp help;
    ButtonTitled(&help, QStringLiteral("查看完整安装教程"))->click();
    ButtonTitled(&help, QStringLiteral("开源说明与问题反馈"))->click();
    EXPECT_EQ(browser.opened,
              (std::vector<QString>{QStringLiteral("https://zentutv.app/assistant/"),
                                    QStringLiteral("https://github.com/Ostrel21/zentu-tv")}));
    EXPECT_EQ(help.findChildren<QWidget*>(QStringLiteral("zentuAlert")).size(), 0)
        << "nothing is reported when the browser fails";
  }
}

TEST(DonateScreenTest, MethodSwitchesPictureAndSavedFile) {
  ResourceFolder resources;
  const QString wechat = resources.Write(QStringLiteral("donate-wechat.jpg"), Qt::green, "JPG");
  const QString alipay = resources.Write(QStringLiteral("donate-alipay.png"), Qt::blue, "PNG");
  QStringList shared;
  const SaveLocationChooser previous = SetSaveLocationChooser([&](QWidget*, const QString& s) {
    shared << s;
    return QString();  // cancelled: only which file was offered matters here
  });

  NavigationStack stack;
  auto* donate = new ZentuDonate();
  PushAboveBlankRoot(stack, donate);
  stack.show();
  EXPECT_EQ(stack.BarTitle(), QStringLiteral("打赏"));
  EXPECT_EQ(donate->Method()->SelectedIndex(), 0);
  EXPECT_EQ(donate->Image()->accessibleName(), QStringLiteral("打赏二维码"));

  struct Step {
    int method;
    QString file;
    QColor colour;
  };
  for (const Step& step :
       {Step{0, wechat, Qt::green}, Step{1, alipay, Qt::blue}, Step{0, wechat, Qt::green}}) {
    if (donate->Method()->SelectedIndex() != step.method)
      donate->Method()->Segment(step.method)->click();
    EXPECT_EQ(donate->DonationURL(), step.file);
    const QColor shown = donate->Image()->Image().pixelColor(20, 20);
    EXPECT_LT(
        std::abs(shown.green() - step.colour.green()) + std::abs(shown.blue() - step.colour.blue()),
        30)
        << "method " << step.method << " shows its own picture at once";
    ButtonTitled(donate, QStringLiteral("保存或分享收款码"))->click();
    ASSERT_FALSE(shared.isEmpty());
    EXPECT_TRUE(shared.last().endsWith(QFileInfo(step.file).fileName()))
        << shared.last().toStdString();
  }
  SetSaveLocationChooser(previous);
}

TEST(DonateScreenTest, MissingPicturesLeaveAnEmptyViewAndSavingDoesNothing) {
  ResourceFolder resources;  // empty
  int asked = 0;
  const SaveLocationChooser previous = SetSaveLocationChooser([&](QWidget*, const QString&) {
    ++asked;
    return QString();
  });
  ZentuDonate donate;
  for (int method : {0, 1}) {
    donate.Method()->Select(method);
    EXPECT_TRUE(donate.DonationURL().isEmpty());
    EXPECT_TRUE(donate.Image()->Image().isNull());
    ButtonTitled(&donate, QStringLiteral("保存或分享收款码"))->click();
  }
  EXPECT_EQ(asked, 0) << "no save dialog without a picture";
  SetSaveLocationChooser(previous);
}

}  // namespace
}  // namespace zentutv
