// The install progress screen over a scripted core: the bar, the finished looks, the
// follow-ups' texts, retrying, and going back only once the run has ended.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>

#include "app/kit/announce.h"
#include "app/kit/navigation_stack.h"
#include "app/screens/progress_screen.h"
#include "tests/gui/scripted_install_core.h"

namespace zentutv {
namespace {

class ProgressTest : public ::testing::Test {
 protected:
  void Show(ZentuTVInstallPackage package, InstallPlan plan = kPlanInstallOnly) {
    stack_.Push(new ZentuScreen(), false);
    screen_ =
        new ZentuProgress("192.168.1.8", 5555, std::move(package), plan, true, core_.Services());
    stack_.Push(screen_, false);
    stack_.resize(390, 844);
    stack_.show();
    QTest::qWait(20);
  }
  void Progress(const std::string& text) { core_.installs.back().progress(text); }
  void Complete(bool ok, const std::string& message) {
    InstallCompletion completion = core_.installs.back().completion;
    completion(ok, message);
    QTest::qWait(10);
  }
  std::string Heading() const { return screen_->heading()->text().toStdString(); }
  std::string Detail() const { return screen_->detail()->text().toStdString(); }
  bool Shows(QWidget* widget) const { return widget->isVisibleTo(screen_); }

  ScriptedInstallCore core_;
  NavigationStack stack_;
  ZentuProgress* screen_ = nullptr;
};

TEST_F(ProgressTest, APercentageMovesTheBarAndATextWithoutOneLeavesIt) {
  Show(CatalogRecord(2, 14));
  ASSERT_EQ(core_.installs.size(), 1u) << "the install starts on the first appearance";
  EXPECT_EQ(stack_.BarTitle().toStdString(), "安装进度");
  EXPECT_EQ(Heading(), "正在安装");
  EXPECT_EQ(Detail(), "正在核对安装包。");
  EXPECT_FALSE(Shows(screen_->bar())) << "no bar before a percentage";
  EXPECT_EQ(screen_->bar()->accessibleName().toStdString(), "APK 传输进度");

  Progress("正在连接电视并检查系统版本和处理器架构…");
  EXPECT_FALSE(Shows(screen_->bar()));
  Progress("正在把 APK 传到电视 · 37%");
  EXPECT_EQ(Detail(), "正在把 APK 传到电视 · 37%");
  EXPECT_TRUE(Shows(screen_->bar()));
  EXPECT_DOUBLE_EQ(screen_->barTarget(), 0.37);
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen_->bar()->value() == 370; }, 5000))
      << "the bar moves to 0.37, animated; it is at " << screen_->bar()->value();
  Progress("电视正在安装 ZentuTV。如系统要求，请使用遥控器确认。");
  QTest::qWait(50);
  EXPECT_EQ(screen_->bar()->value(), 370) << "a text without a percentage leaves the bar";
  EXPECT_TRUE(Shows(screen_->bar()));
  EXPECT_EQ(Detail(), "电视正在安装 ZentuTV。如系统要求，请使用遥控器确认。");
}

TEST_F(ProgressTest, AFailedInstallOffersRetryAndASuccessfulOneOnlyTheWayBack) {
  std::vector<std::string> announced;
  const AnnouncementObserver previous = SetAnnouncementObserver(
      [&announced](const QString& text) { announced.push_back(text.toStdString()); });
  Show(CatalogRecord(0, 21));
  EXPECT_FALSE(stack_.BackButton()->isVisible()) << "no way back while it runs";
  for (const auto& [key, modifiers] :
       {std::pair(Qt::Key_Escape, Qt::NoModifier), std::pair(Qt::Key_Left, Qt::AltModifier)}) {
    QTest::keyClick(&stack_, key, modifiers);
    EXPECT_EQ(stack_.Top(), screen_) << "the back keys do nothing while it runs";
  }
  EXPECT_FALSE(Shows(screen_->retryButton()));
  EXPECT_FALSE(Shows(screen_->doneButton()));

  Progress("正在把 APK 传到电视 · 40%");
  Complete(false, "电视未完成接收 APK，请保持电视开机后重试。");
  EXPECT_EQ(Heading(), "安装未完成");
  EXPECT_EQ(TextColorOf(screen_->heading()), Hex(palette::kCaution));
  EXPECT_EQ(Detail(), "电视未完成接收 APK，请保持电视开机后重试。");
  EXPECT_TRUE(Shows(screen_->retryButton()));
  EXPECT_TRUE(Shows(screen_->doneButton()));
  EXPECT_TRUE(stack_.BackButton()->isVisible()) << "the way back returns";

  QTest::mouseClick(screen_->retryButton(), Qt::LeftButton);
  ASSERT_EQ(core_.installs.size(), 2u) << "retry runs the install again";
  EXPECT_EQ(core_.installs[1].package.sha256, core_.installs[0].package.sha256);
  EXPECT_FALSE(core_.installs[1].local) << "a catalog package is downloaded again";
  EXPECT_EQ(Heading(), "正在安装");
  EXPECT_FALSE(Shows(screen_->bar())) << "the bar starts over";
  EXPECT_EQ(screen_->bar()->value(), 0);
  EXPECT_FALSE(Shows(screen_->retryButton()));
  EXPECT_FALSE(stack_.BackButton()->isVisible());

  Complete(true, "ZentuTV 4.2.1 已安装到电视，已核实版本和文件。");
  EXPECT_EQ(Heading(), "安装完成");
  EXPECT_EQ(TextColorOf(screen_->heading()), Hex(palette::kPrimaryText));
  EXPECT_FALSE(Shows(screen_->retryButton()));
  EXPECT_TRUE(Shows(screen_->doneButton()));
  EXPECT_EQ(announced, (std::vector<std::string>{"安装未完成", "安装完成"}))
      << "each end is announced by its heading";
  SetAnnouncementObserver(previous);
}

TEST_F(ProgressTest, APickedFileInstallsFromItsBytes) {
  ZentuTVInstallPackage local = CatalogRecord(2, 14);
  local.source = kSourceLocal;
  Show(local);
  ASSERT_EQ(core_.installs.size(), 1u);
  EXPECT_TRUE(core_.installs[0].local);
  EXPECT_EQ(core_.installs[0].host, "192.168.1.8");
  EXPECT_EQ(core_.installs[0].port, 5555);
  EXPECT_TRUE(core_.installs[0].allow_edition_change) << "as the options screen handed it over";
}

TEST_F(ProgressTest, SetHomeAfterTheInstallAppendsItsText) {
  Show(CatalogRecord(0, 21), kPlanSetHome);
  Complete(true, "已安装。");
  EXPECT_EQ(Heading(), "安装完成，正在配置");
  ASSERT_EQ(core_.actions.size(), 1u);
  EXPECT_EQ(core_.actions[0].action, ZentuTVDesktopActionSetHome);
  EXPECT_EQ(core_.actions[0].edition, ZentuTVEditionStandard);
  EXPECT_FALSE(Shows(screen_->doneButton())) << "still configuring";
  core_.actions[0].completion(false, "电视未接受自动切换。");
  QTest::qWait(10);
  EXPECT_EQ(Heading(), "安装完成") << "a failed follow-up never fails the install";
  EXPECT_EQ(Detail(), "已安装。\n\n电视未接受自动切换。");
  EXPECT_FALSE(Shows(screen_->retryButton()));
}

TEST_F(ProgressTest, TheGuardFollowUpListsEachPermissionOrSaysWhereToLook) {
  struct Case {
    const char* why;
    int64_t edition;
    std::optional<std::vector<ZentuTVEdition>> candidates;  // none: the state read failed
    std::optional<std::string> read_message;
    std::optional<ZentuTVEdition> guard;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {"the package's own guard",
       0,
       std::vector<ZentuTVEdition>{0},
       {},
       0,
       "已安装。\n无障碍服务 · 已开启\n通知使用权 · 等待电视确认\n电视用户已切换。\n"
       "需要电视确认的项目可返回「桌面守护」继续设置。"},
      {"the unproven full edition",
       1,
       std::vector<ZentuTVEdition>{3},
       {},
       3,
       "已安装。\n无障碍服务 · 已开启\n通知使用权 · 等待电视确认\n电视用户已切换。\n"
       "需要电视确认的项目可返回「桌面守护」继续设置。"},
      {"lite never takes the full edition's guard",
       2,
       std::vector<ZentuTVEdition>{3},
       {},
       {},
       "已安装。\n\n请返回设备页查看守护设置。"},
      {"the read failed",
       0,
       std::nullopt,
       "无法确认电视的 Android 版本。",
       {},
       "已安装。\n\n无法确认电视的 Android 版本。"},
  };
  for (const Case& c : cases) {
    core_ = ScriptedInstallCore();
    while (stack_.Pop(false)) {
    }
    Show(CatalogRecord(c.edition, 14), kPlanEnableGuard);
    Complete(true, "已安装。");
    ASSERT_EQ(core_.reads.size(), 1u) << c.why;
    std::optional<ZentuTVDesktopState> state;
    if (c.candidates) state = TVState(34, {c.edition}, *c.candidates);
    core_.reads[0].completion(state, c.read_message);
    QTest::qWait(10);
    if (c.guard) {
      ASSERT_EQ(core_.batches.size(), 1u) << c.why;
      EXPECT_EQ(core_.batches[0].edition, *c.guard) << c.why;
      EXPECT_EQ(core_.batches[0].action, ZentuTVGuardActionEnable) << c.why;
      core_.batches[0].completion(
          std::vector<ZentuTVGuardPermissionResult>{GuardPermissionResult(0, 2, "a"),
                                                    GuardPermissionResult(1, 3, "b")},
          "电视用户已切换。");
      QTest::qWait(10);
    } else {
      EXPECT_TRUE(core_.batches.empty()) << c.why;
    }
    EXPECT_EQ(Heading(), "安装完成") << c.why;
    EXPECT_EQ(Detail(), c.detail) << c.why;
  }
}

TEST_F(ProgressTest, OnceTheRunHasEndedTheBackKeysLeave) {
  for (const auto& [key, modifiers] :
       {std::pair(Qt::Key_Escape, Qt::NoModifier), std::pair(Qt::Key_Left, Qt::AltModifier)}) {
    core_ = ScriptedInstallCore();
    Show(CatalogRecord(2, 14));
    const int depth = stack_.Depth();
    Complete(false, "电视未完成接收 APK，请保持电视开机后重试。");
    // Sent where the user's focus is: a button inside the screen's scroll area.
    QTest::keyClick(screen_->doneButton(), key, modifiers);
    QTest::qWait(400);
    EXPECT_EQ(stack_.Depth(), depth - 1) << "a back key pops the finished screen";
  }
}

TEST_F(ProgressTest, BackGoesToTheRootWithoutADesktopOptionsScreenAndRunsContinueWhenClosed) {
  Show(CatalogRecord(2, 14));
  QPointer<ZentuProgress> weak(screen_);
  Complete(true, "已安装。");
  QTest::mouseClick(screen_->doneButton(), Qt::LeftButton);
  QTest::qWait(400);
  EXPECT_EQ(stack_.Depth(), 1) << "no desktop options screen below: back to the root";
  EXPECT_TRUE(weak.isNull());

  core_ = ScriptedInstallCore();
  Show(CatalogRecord(2, 14));
  weak = screen_;
  ASSERT_TRUE(stack_.Pop(false));
  QTest::qWait(10);
  ASSERT_TRUE(weak.isNull());
  // The run goes on without the screen; its texts and its end find nothing.
  Progress("正在把 APK 传到电视 · 60%");
  core_.installs.back().completion(true, "已安装。");
  EXPECT_EQ(stack_.Depth(), 2);
}

}  // namespace
}  // namespace zentutv
