// The update screen end to end: the real update check over real TLS against zentutv-releasesim
// as the GitHub API host, the screen's download button handing the browser the exact URL.

#include <QAbstractButton>
#include <QLabel>

#include "app/screens/assistant_update_screen.h"
#include "app/update/update_check.h"
#include "tests/app/release_site.h"
#include "tests/gui/reach_fixture.h"

namespace zentutv {
namespace {

class AssistantUpdateReleaseTest : public ReachFixture {
 protected:
  ZentuAssistantUpdate* ShowChecking(const std::string& running) {
    TVServices services = Services();
    services.runningVersion = running;
    services.checkAssistantUpdates =
        [running](std::function<void(AssistantUpdateResult)> completion) {
          CheckAssistantUpdates(std::move(completion), running);
        };
    auto* screen = new ZentuAssistantUpdate(std::move(services));
    Show(new QWidget);
    stack_->Push(screen, false);
    screen->checkButton()->click();
    EXPECT_FALSE(screen->checkButton()->isEnabled()) << "disabled while the check is in flight";
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->checkButton()->isEnabled(); }, 90000));
    return screen;
  }
};

TEST_F(AssistantUpdateReleaseTest, ANewerPublishedBuildIsOfferedAtItsExactURL) {
  ReleaseSite site;
  site.Serve(kListKey, ReleaseList());
  ASSERT_TRUE(site.Start({}));
  ZentuAssistantUpdate* screen = ShowChecking("1.4.2");
  EXPECT_EQ(screen->statusLabel()->text(), "可下载 iOS 1.10")
      << "the prerelease 2.0 is passed over";
  ASSERT_TRUE(screen->downloadButton()->isVisible());
  screen->downloadButton()->click();
  EXPECT_EQ(OpenedURLs(),
            std::vector<std::string>{
                "https://github.com/Ostrel21/zentu-tv/releases/download/v1.10/" + IPA("1.10")});
  ASSERT_EQ(site.Requests().size(), 1u) << "one request, and the download is the browser's";
  EXPECT_EQ(site.Requests()[0].value("host", ""), "api.github.com");
}

TEST_F(AssistantUpdateReleaseTest, AnAnswerThatIsNoListOffersNothing) {
  ReleaseSite site;
  site.Serve(kListKey, ReleaseList());
  ASSERT_TRUE(site.Start({"--status", std::string(kListKey) + "=500"}));
  ZentuAssistantUpdate* screen = ShowChecking("1.4.2");
  EXPECT_EQ(screen->statusLabel()->text(),
            "暂时无法查询正式版本，可以稍后重试或打开 GitHub 发布页。");
  EXPECT_FALSE(screen->downloadButton()->isVisible());
}

}  // namespace
}  // namespace zentutv
