// The assistant update screen over a scripted update check and browser.

#include <QAbstractButton>
#include <QLabel>

#include "app/screens/assistant_update_screen.h"
#include "app/update/ios_version.h"
#include "app/update/update_outcome.h"
#include "tests/gui/reach_fixture.h"

namespace zentutv {
namespace {

constexpr char kURL[] =
    "https://github.com/Ostrel21/zentu-tv/releases/download/v1.10/"
    "ZentuTV-Mobile-Assistant-iOS-1.10.ipa";

class AssistantUpdateTest : public ReachFixture {
 protected:
  ZentuAssistantUpdate* ShowUpdate() {
    screen_ = new ZentuAssistantUpdate(Services());
    Show(new QWidget);
    stack_->Push(screen_, false);
    return screen_;
  }
  ZentuAssistantUpdate* screen_ = nullptr;
};

TEST_F(AssistantUpdateTest, EachOutcomeShowsItsTextAndOnlyANewerBuildOffersTheDownload) {
  struct Case {
    const char* name;
    ReleaseChoice choice;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"not answered", {}, "暂时无法查询正式版本，可以稍后重试或打开 GitHub 发布页。"},
      {"no IPA", {true, std::nullopt}, "最近的正式发布中还没有 iOS 安装包。"},
      {"newer", {true, ReleaseAsset{"1.10", kURL}}, "可下载 iOS 1.10"},
      {"the running build", {true, ReleaseAsset{"1.4.2", kURL}}, "当前已是最新的 iOS 正式版本。"},
  };
  ShowUpdate();
  EXPECT_EQ(screen_->statusLabel()->text(), "点「检查更新」查看 GitHub 正式发布的 iOS 安装包。");
  EXPECT_FALSE(screen_->downloadButton()->isVisible());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core_.updateChecks.clear();
    core_.opened.clear();
    screen_->checkButton()->click();
    ASSERT_EQ(core_.updateChecks.size(), 1u);
    core_.updateChecks[0](UpdateCheckOutcome(c.choice, "1.4.2"));
    EXPECT_EQ(screen_->statusLabel()->text(), QString::fromUtf8(c.status));
    EXPECT_TRUE(screen_->checkButton()->isEnabled());
    const bool offered = c.choice.best && IsNewerIOSVersion(c.choice.best->version, "1.4.2");
    EXPECT_EQ(screen_->downloadButton()->isVisible(), offered);
    if (offered) {
      screen_->downloadButton()->click();
      EXPECT_EQ(OpenedURLs(), std::vector<std::string>{kURL});
    }
  }
}

TEST_F(AssistantUpdateTest, ACheckInFlightKeepsTheButtonDisabledAndTheOfferHidden) {
  ShowUpdate();
  screen_->checkButton()->click();
  core_.updateChecks[0](UpdateCheckOutcome({true, ReleaseAsset{"1.10", kURL}}, "1.4.2"));
  ASSERT_TRUE(screen_->downloadButton()->isVisible());
  screen_->checkButton()->click();
  EXPECT_FALSE(screen_->checkButton()->isEnabled());
  EXPECT_FALSE(screen_->downloadButton()->isVisible()) << "a new check starts hidden";
  EXPECT_EQ(screen_->statusLabel()->text(), "正在查询 GitHub 发布页…");
  screen_->checkUpdates();
  EXPECT_EQ(core_.updateChecks.size(), 2u) << "one check at a time";
}

TEST_F(AssistantUpdateTest, ShowsTheRunningVersionAndOpensTheReleasesPage) {
  ShowUpdate();
  QStringList texts;
  for (auto* label : screen_->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains("当前 iOS 版本 1.4.2")) << texts.join("|").toStdString();
  screen_->releasesButton()->click();
  EXPECT_EQ(OpenedURLs(),
            std::vector<std::string>{"https://github.com/Ostrel21/zentu-tv/releases"});
}

TEST_F(AssistantUpdateTest, AClosedScreenIgnoresTheAnswer) {
  ShowUpdate();
  screen_->checkButton()->click();
  stack_->Pop(false);
  QApplication::processEvents();
  core_.updateChecks[0](UpdateCheckOutcome({true, ReleaseAsset{"1.10", kURL}}, "1.4.2"));
  EXPECT_EQ(stack_->Depth(), 1);
}

}  // namespace
}  // namespace zentutv
