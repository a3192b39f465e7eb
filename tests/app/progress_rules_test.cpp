// What the install progress screen decides from the pipeline's texts and the follow-up's
// answers, without a window.

#include "app/screens/progress_rules.h"

#include <gtest/gtest.h>

namespace zentutv {
namespace {

TEST(ProgressRules, TheFirstPercentageMovesTheBarCappedAtAHundred) {
  struct Case {
    const char* text;
    std::optional<double> fraction;
  };
  const Case cases[] = {
      {"正在把 APK 传到电视 · 37%", 0.37},
      {"正在把 APK 传到电视 · 0%", 0.0},
      {"正在把 APK 传到电视 · 100%", 1.0},
      {"999%", 1.0},
      {"12345%", 1.0},  // the last three digits before "%"
      {"5% 然后 80%", 0.05},
      {"第 3 步 · 40 %", std::nullopt},  // the digits must touch "%"
      {"正在核对安装包。", std::nullopt},
      {"%", std::nullopt},
      {"", std::nullopt},
      {"４２%", std::nullopt},  // full-width digits are not [0-9]
  };
  for (const Case& c : cases) {
    const std::optional<double> fraction = TransferFraction(c.text);
    ASSERT_EQ(fraction.has_value(), c.fraction.has_value()) << c.text;
    if (fraction) {
      EXPECT_DOUBLE_EQ(*fraction, *c.fraction) << c.text;
    }
  }
}

TEST(ProgressRules, FinishedLooks) {
  EXPECT_EQ(FinishLookFor(true), (FinishLook{"安装完成", false, false}));
  EXPECT_EQ(FinishLookFor(false), (FinishLook{"安装未完成", true, true}));
}

TEST(ProgressRules, PickedFilesInstallFromTheirBytes) {
  ZentuTVInstallPackage package;
  package.source = kSourceLocal;
  EXPECT_TRUE(InstallsPickedFile(package));
  for (const char* source : {kSourceWebsite, kSourceGitHub, kSourceBoth, kSourcePublished}) {
    package.source = source;
    EXPECT_FALSE(InstallsPickedFile(package)) << source;
  }
}

TEST(ProgressRules, TheGuardFollowUpPicksTheEditionTheTVOffers) {
  struct Case {
    ZentuTVEdition package;
    std::vector<ZentuTVEdition> candidates;
    std::optional<ZentuTVEdition> guard;
  };
  const Case cases[] = {
      {0, {0}, 0},  {1, {1}, 1},  {2, {2}, 2},    {0, {3}, 3}, {1, {3}, 3},
      {2, {3}, {}}, {0, {2}, {}}, {1, {3, 1}, 1}, {0, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FollowUpGuardEdition(c.package, c.candidates), c.guard)
        << "package " << c.package << ", first candidate "
        << (c.candidates.empty() ? -1 : c.candidates[0]);
  }
}

TEST(ProgressRules, FollowUpTextsAppendToTheInstallMessage) {
  EXPECT_EQ(SetHomeFollowUpText("已安装。", "已设为默认桌面。"), "已安装。\n\n已设为默认桌面。");
  EXPECT_EQ(NoGuardFollowUpText("已安装。", "读不到状态。"), "已安装。\n\n读不到状态。");
  EXPECT_EQ(NoGuardFollowUpText("已安装。", std::nullopt),
            "已安装。\n\n请返回设备页查看守护设置。");

  std::vector<ZentuTVGuardPermissionResult> results;
  for (int64_t state = 0; state <= 6; ++state) {
    results.push_back(GuardPermissionResult(state, state, "x"));
  }
  EXPECT_EQ(GuardFollowUpText("已安装。", results, "电视用户已切换。"),
            "已安装。\n"
            "无障碍服务 · 暂未核实\n"
            "通知使用权 · 未开启\n"
            "在其他应用上层显示 · 已开启\n"
            "使用情况访问 · 等待电视确认\n"
            "后台运行 · 当前设备不支持\n"
            "厂商自启动 · 需在电视操作\n"
            "守护恢复检查 · 暂未核实\n"
            "电视用户已切换。\n"
            "需要电视确认的项目可返回「桌面守护」继续设置。");
  EXPECT_EQ(GuardFollowUpText("已安装。", {GuardPermissionResult(9, -1, "")}, ""),
            "已安装。\n守护设置 · 暂未核实\n需要电视确认的项目可返回「桌面守护」继续设置。")
      << "an empty text adds no line; unknown codes get the fallback titles";
}

TEST(ProgressRules, BackToTheNearestDesktopOptionsScreenElseTheRoot) {
  EXPECT_EQ(ReturnTargetIndex({false, true, false, false}), 1);
  EXPECT_EQ(ReturnTargetIndex({false, true, false, true, false}), 3);
  EXPECT_EQ(ReturnTargetIndex({false, false, false}), 0);
  EXPECT_EQ(ReturnTargetIndex({}), 0);
}

}  // namespace
}  // namespace zentutv
