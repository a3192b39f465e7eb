// The update screen's states without a window: idle, checking and each outcome of a check.

#include "app/screens/assistant_update_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentutv {
namespace {

ReleaseChoice Found(const char* version, const char* url) {
  return {true, ReleaseAsset{version, url}};
}

TEST(UpdateScreen, OffersTheDownloadOnlyForANewerBuild) {
  const char* url =
      "https://github.com/Ostrel21/zentu-tv/releases/download/v1.10/"
      "ZentuTV-Mobile-Assistant-iOS-1.10.ipa";
  struct Case {
    const char* name;
    ReleaseChoice choice;
    const char* running;
    UpdateScreenLook look;
  };
  const std::vector<Case> cases = {
      {"not answered",
       {},
       "1.4.2",
       {"暂时无法查询正式版本，可以稍后重试或打开 GitHub 发布页。", true, false, std::nullopt}},
      {"no IPA",
       {true, std::nullopt},
       "1.4.2",
       {"最近的正式发布中还没有 iOS 安装包。", true, false, std::nullopt}},
      {"newer", Found("1.10", url), "1.4.2", {"可下载 iOS 1.10", true, true, url}},
      {"the same",
       Found("1.4.0", url),
       "1.4",
       {"当前已是最新的 iOS 正式版本。", true, false, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UpdateLookAfter(UpdateCheckOutcome(c.choice, c.running)), c.look);
  }
}

TEST(UpdateScreen, ACheckInFlightDisablesTheButtonAndHidesTheOffer) {
  EXPECT_EQ(UpdateLookIdle(), (UpdateScreenLook{"点「检查更新」查看 GitHub 正式发布的 iOS 安装包。",
                                                true, false, std::nullopt}));
  EXPECT_EQ(UpdateLookChecking(),
            (UpdateScreenLook{"正在查询 GitHub 发布页…", false, false, std::nullopt}));
  EXPECT_EQ(RunningVersionText("1.4.2"), "当前 iOS 版本 1.4.2");
}

}  // namespace
}  // namespace zentutv
