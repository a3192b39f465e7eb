// The decisions of the desktop options, guard details and restore screens, without a window.

#include <gtest/gtest.h>

#include "app/screens/desktop_options_rules.h"
#include "app/screens/guard_details_rules.h"
#include "app/screens/restore_rules.h"
#include "tests/support/desktop_states.h"

namespace zentutv {
namespace {

constexpr char kHost[] = "192.168.1.20";
constexpr int64_t kPort = 5555;

TEST(DesktopOptionsRules, DeviceCardNamesTheTVAndItsAndroidRelease) {
  struct Case {
    const char* label;
    std::optional<std::string> model;  // none: the read failed
    std::string summary;
    DeviceCard card;
  };
  const Case cases[] = {
      {"failed read",
       std::nullopt,
       "",
       {"电视", "待连接", Tone::kAccent, "192.168.1.20:5555", false}},
      {"TCL model",
       "TCL_Q10G",
       "Android 11 · 2.0 GiB · armeabi-v7a",
       {"TCL 电视", "已连接", Tone::kConfirmed, "Android 11", true}},
      {"lower-case tcl",
       "tcl_x",
       "Android 9",
       {"TCL 电视", "已连接", Tone::kConfirmed, "Android 9", true}},
      {"empty model and summary",
       "",
       "",
       {"电视", "已连接", Tone::kConfirmed, "192.168.1.20:5555", true}},
      {"other model",
       "MiTV",
       "Android API 30 · 1.0 GiB",
       {"MiTV", "已连接", Tone::kConfirmed, "Android API 30", true}},
  };
  for (const Case& c : cases) {
    std::optional<ZentuTVDesktopState> state;
    if (c.model) {
      DesktopStateFields fields = EmptyTVFields(*c.model);
      fields.hardwareSummary = c.summary;
      state = ScriptedDesktopState(fields);
    }
    EXPECT_EQ(DeviceCardFor(state ? &*state : nullptr, kHost, kPort), c.card) << c.label;
  }
}

TEST(DesktopOptionsRules, ShownEditionKeepsTheChoiceWhileItStaysInstalled) {
  const ZentuTVDesktopState both = ScriptedDesktopState(StandardAndLiteFields());
  const ZentuTVDesktopState standard = ScriptedDesktopState(StandardFields());
  const ZentuTVDesktopState none = ScriptedDesktopState(EmptyTVFields());
  EXPECT_EQ(ShownEdition(both, -1), ZentuTVEditionStandard) << "first installed at first";
  EXPECT_EQ(ShownEdition(both, ZentuTVEditionLite), ZentuTVEditionLite) << "the choice stays";
  EXPECT_EQ(ShownEdition(standard, ZentuTVEditionLite), ZentuTVEditionStandard)
      << "a choice that left the TV falls back to the first";
  EXPECT_EQ(ShownEdition(none, ZentuTVEditionLite), -1);
}

TEST(DesktopOptionsRules, InstalledLineShowsTheVersionWhenKnown) {
  DesktopStateFields fields = StandardAndLiteFields();
  fields.installedVersions[ZentuTVEditionLite] = "";
  const ZentuTVDesktopState state = ScriptedDesktopState(fields);
  EXPECT_EQ(InstalledLine(state, ZentuTVEditionStandard), "已安装 · 标准版 4.2.1");
  EXPECT_EQ(InstalledLine(state, ZentuTVEditionLite), "已安装 · 轻量版");
  EXPECT_EQ(InstalledLine(state, -1), "尚未安装 ZentuTV");
}

TEST(DesktopOptionsRules, HomeAndGuardRowsFollowTheState) {
  struct Case {
    const char* label;
    DesktopStateFields fields;
    ZentuTVEdition edition;
    DesktopRow home;
    ZentuTVDesktopAction action;
    std::optional<DesktopRow> guard;
  };
  DesktopStateFields is_home = StandardFields();
  is_home.homeEdition = ZentuTVEditionStandard;
  is_home.enabledGuards = {ZentuTVEditionStandard};
  DesktopStateFields unknown_guard = StandardFields();
  unknown_guard.guardStateKnown = false;
  DesktopStateFields no_guard = StandardFields();
  no_guard.guardCandidates = {};
  const Case cases[] = {
      {"offered, not home",
       StandardFields(),
       ZentuTVEditionStandard,
       {"默认桌面", "设为系统默认桌面", Tone::kSecondary},
       ZentuTVDesktopActionSetHome,
       DesktopRow{"桌面守护", "无障碍未开启", Tone::kSecondary}},
      {"already home, guard on",
       is_home,
       ZentuTVEditionStandard,
       {"默认桌面", "已设为默认桌面", Tone::kConfirmed},
       ZentuTVDesktopActionOpenHomeSettings,
       DesktopRow{"桌面守护", "无障碍已开启", Tone::kConfirmed}},
      {"guard edition is never offered",
       GuardEditionFields(),
       ZentuTVEditionGuard,
       {"默认桌面", "需在电视上设置", Tone::kSecondary},
       ZentuTVDesktopActionOpenHomeSettings,
       DesktopRow{"桌面守护", "无障碍已开启", Tone::kConfirmed}},
      {"guard state unknown",
       unknown_guard,
       ZentuTVEditionStandard,
       {"默认桌面", "设为系统默认桌面", Tone::kSecondary},
       ZentuTVDesktopActionSetHome,
       DesktopRow{"桌面守护", "无障碍状态待核实", Tone::kSecondary}},
      {"no guard on this TV",
       no_guard,
       ZentuTVEditionStandard,
       {"默认桌面", "设为系统默认桌面", Tone::kSecondary},
       ZentuTVDesktopActionSetHome,
       std::nullopt},
  };
  for (const Case& c : cases) {
    const DesktopSettings settings = DesktopSettingsFor(ScriptedDesktopState(c.fields), c.edition);
    EXPECT_EQ(settings.home, c.home) << c.label;
    EXPECT_EQ(settings.homeAction, c.action) << c.label;
    EXPECT_EQ(settings.guard, c.guard) << c.label;
    EXPECT_TRUE(settings.editionMenu.empty()) << c.label << ": one edition, no menu";
  }
}

TEST(DesktopOptionsRules, EditionMenuListsEveryInstalledEditionInOrder) {
  const DesktopSettings settings =
      DesktopSettingsFor(ScriptedDesktopState(StandardAndLiteFields()), ZentuTVEditionLite);
  EXPECT_EQ(settings.editionTitle, "轻量版");
  EXPECT_EQ(settings.editionMenu, (std::vector<EditionChoice>{{ZentuTVEditionStandard, "标准版"},
                                                              {ZentuTVEditionLite, "轻量版"}}));
}

TEST(DesktopOptionsRules, BusyDisablesEverythingAndInstallNeedsAState) {
  EXPECT_EQ(DesktopControlsFor(true, true), (DesktopControls{false, false, false, false, 0.65}));
  EXPECT_EQ(DesktopControlsFor(false, true), (DesktopControls{true, true, true, true, 1.0}));
  EXPECT_EQ(DesktopControlsFor(false, false), (DesktopControls{true, true, false, true, 1.0}));
}

TEST(DesktopOptionsRules, StatusAfterAReadKeepsTheGivenTextAndNamesTheReason) {
  struct Case {
    bool has_state;
    std::optional<std::string> text;
    std::optional<std::string> message;
    StatusLine status;
  };
  const Case cases[] = {
      {true, std::nullopt, std::nullopt, {false, "", Tone::kAccent}},
      {true, "已设为默认桌面。", std::nullopt, {true, "已设为默认桌面。", Tone::kAccent}},
      {false, std::nullopt, "无法连接电视。", {true, "无法连接电视。", Tone::kCaution}},
      {false, std::nullopt, std::nullopt, {true, "暂时无法读取电视状态。", Tone::kCaution}},
      {false,
       "已设为默认桌面。",
       std::nullopt,
       {true, "已设为默认桌面。 暂时无法读取电视状态。", Tone::kCaution}},
  };
  for (const Case& c : cases) {
    const StatusLine status = ReadStatus(c.has_state, c.text, c.message);
    EXPECT_EQ(status, c.status) << c.status.text;
  }
  EXPECT_EQ(ReadAnnouncement({false, "", Tone::kAccent}), "已连接电视");
  EXPECT_EQ(ReadingStatus(std::nullopt).text,
            "正在连接电视。若电视弹出调试授权，请用遥控器选择「允许」。");
  EXPECT_EQ(ReadingStatus("kept").text, "kept");
}

TEST(DesktopOptionsRules, OnlyASuccessfulSetHomeRereadsInsteadOfAnAlert) {
  struct Case {
    ZentuTVDesktopAction action;
    bool success;
    ActionOutcome outcome;
  };
  const Case cases[] = {
      {ZentuTVDesktopActionSetHome, true, {{true, "m", Tone::kAccent}, true}},
      {ZentuTVDesktopActionSetHome, false, {{true, "m", Tone::kCaution}, false}},
      {ZentuTVDesktopActionOpenHomeSettings, true, {{true, "m", Tone::kAccent}, false}},
      {ZentuTVDesktopActionOpenHomeSettings, false, {{true, "m", Tone::kCaution}, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionOutcomeFor(c.action, c.success, "m"), c.outcome)
        << c.action << (c.success ? " ok" : " failed");
  }
}

TEST(DesktopOptionsRules, TVDetailsHoldModelAddressAndHardware) {
  const ZentuTVDesktopState state = ScriptedDesktopState(EmptyTVFields("TCL_Q10G"));
  EXPECT_EQ(TVDetailsText(&state, kHost, kPort),
            "TCL_Q10G\n192.168.1.20:5555\nAndroid 14 · 2.0 GiB · arm64-v8a");
  EXPECT_EQ(TVDetailsText(nullptr, kHost, kPort), "192.168.1.20:5555");
}

TEST(GuardDetailsRules, OnlyUnverifiedPendingAndOnTVStatesOfferTheTVsPage) {
  for (ZentuTVGuardPermission permission = 0; permission <= 6; ++permission) {
    for (ZentuTVGuardPermissionState state = 0; state <= 5; ++state) {
      const bool expected = permission != 6 && (state == 0 || state == 3 || state == 5);
      EXPECT_EQ(OffersTVSettings(permission, state), expected)
          << "permission " << permission << " state " << state;
    }
  }
}

TEST(GuardDetailsRules, PanelsTitleEachResultWithItsState) {
  const std::vector<ZentuTVGuardPermissionResult> results = {
      {0, 2, "已开启无障碍"}, {3, 4, "不支持"}, {6, 0, "请在电视上查看"}, {9, 7, "x"}};
  const std::vector<GuardPanel> expected = {
      {0, "无障碍服务 · 已开启", "已开启无障碍", false},
      {3, "使用情况访问 · 当前设备不支持", "不支持", false},
      {6, "守护恢复检查 · 暂未核实", "请在电视上查看", false},
      {9, "守护设置 · 暂未核实", "x", false},
  };
  EXPECT_EQ(GuardPanelsFor(results), expected);
  EXPECT_TRUE(GuardPanelsFor(std::nullopt).empty()) << "a failed batch leaves no panel";
}

TEST(GuardDetailsRules, BatchStatusIsTheCheckedTextOrTheReasonInCaution) {
  EXPECT_EQ(BatchStatus(true, "ignored"), (StatusLine{true, "已核对本次权限结果", Tone::kAccent}));
  EXPECT_EQ(BatchStatus(false, "电视当前用户已切换。"),
            (StatusLine{true, "电视当前用户已切换。", Tone::kCaution}));
  EXPECT_EQ(BatchStatus(false, std::nullopt),
            (StatusLine{true, "暂时无法读取守护权限。", Tone::kCaution}));
  EXPECT_EQ(BatchConfirmationFor(true).action, ZentuTVGuardActionEnable);
  EXPECT_EQ(BatchConfirmationFor(false).action, ZentuTVGuardActionDisable);
  EXPECT_TRUE(BatchConfirmationFor(false).destructive);
}

TEST(RestoreRules, FactoryHomeShowsItsPackageOrThePendingText) {
  EXPECT_EQ(FactoryHomeText("com.google.android.tvlauncher/.MainActivity"),
            "com.google.android.tvlauncher");
  EXPECT_EQ(FactoryHomeText("com.vendor.home"), "com.vendor.home");
  EXPECT_EQ(FactoryHomeText(std::nullopt), "待在电视系统中确认");
  EXPECT_EQ(RestoreTargetSubtitle(ScriptedDesktopState(StandardFields()), ZentuTVEditionStandard),
            "MiTV · 标准版");
}

TEST(RestoreRules, UninstallOpensOnlyAfterASuccessfulRestoreAndNeverAfterAnUninstall) {
  struct Case {
    bool uninstall;
    bool success;
    RecoveryOutcome outcome;
  };
  const Case cases[] = {
      {false, true, {true, {true, true}, {true, "m", Tone::kAccent}}},
      {false, false, {false, {true, false}, {true, "m", Tone::kCaution}}},
      {true, false, {false, {true, false}, {true, "m", Tone::kCaution}}},
      {true, true, {false, {false, false}, {true, "m", Tone::kAccent}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecoveryOutcomeFor(c.uninstall, c.success, "m"), c.outcome)
        << (c.uninstall ? "uninstall" : "restore") << (c.success ? " ok" : " failed");
  }
  EXPECT_FALSE(RestoreMayConfirm(false, false, true)) << "no uninstall before a restore";
  EXPECT_TRUE(RestoreMayConfirm(false, true, true));
  EXPECT_FALSE(RestoreMayConfirm(true, true, false)) << "nothing while busy";
}

}  // namespace
}  // namespace zentutv
