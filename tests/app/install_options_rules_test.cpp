// What the install options screen decides for a TV and a catalog, without a window.

#include "app/screens/install_options_rules.h"

#include <gtest/gtest.h>

#include "tv/desktop_state.h"

namespace zentutv {
namespace {

ZentuTVInstallPackage Record(int64_t edition, int64_t minimum_sdk,
                             std::vector<std::string> abis = {}) {
  ZentuTVInstallPackage record;
  record.edition = edition;
  record.version = "4.2.1";
  record.versionCode = 421;
  record.minimumSDK = minimum_sdk;
  record.architectures = std::move(abis);
  record.source = kSourceBoth;
  record.sha256 = std::string(63, 'a') + static_cast<char>('0' + edition);
  return record;
}

// Standard and guard need API 21, lite 14, as the published releases do.
std::vector<ZentuTVInstallPackage> Catalog() {
  return {Record(0, 21), Record(1, 21), Record(2, 14)};
}

ZentuTVDesktopState TV(int64_t api, std::vector<ZentuTVEdition> editions = {},
                       std::set<std::string> abis = {}) {
  DesktopStateFields fields;
  fields.androidAPI = api;
  fields.editions = std::move(editions);
  fields.architectures = std::move(abis);
  fields.model = "MiTV";
  return ScriptedDesktopState(std::move(fields));
}

InstallOptionsModel Online(std::optional<ZentuTVInstallPackage> selected = {}) {
  InstallOptionsModel model;
  model.catalog = Catalog();
  model.selected = std::move(selected);
  return model;
}

TEST(InstallOptionsRules, SupportIsAPILevelThenSharedABIWhenBothKnowTheirs) {
  struct Case {
    const char* why;
    int64_t api;
    std::vector<std::string> package_abis;
    std::set<std::string> tv_abis;
    bool supported;
    const char* compatibility;
  };
  const Case cases[] = {
      {"API too low", 19, {}, {}, false, "需要 Android API 21 或以上。"},
      {"API exactly the minimum", 21, {}, {}, true, nullptr},
      {"shared ABI", 30, {"arm64-v8a", "armeabi-v7a"}, {"armeabi-v7a"}, true, nullptr},
      {"no shared ABI", 30, {"arm64-v8a"}, {"x86"}, false, "这个安装包与电视的处理器架构不匹配。"},
      {"package lists none", 30, {}, {"x86"}, true, nullptr},
      {"TV lists none", 30, {"arm64-v8a"}, {}, true, nullptr},
      {"API too low wins over the ABIs",
       19,
       {"arm64-v8a"},
       {"x86"},
       false,
       "需要 Android API 21 或以上。"},
  };
  for (const Case& c : cases) {
    const ZentuTVInstallPackage record = Record(0, 21, c.package_abis);
    const ZentuTVDesktopState tv = TV(c.api, {}, c.tv_abis);
    EXPECT_EQ(SupportsPackage(&record, tv), c.supported) << c.why;
    if (c.compatibility) {
      EXPECT_EQ(CompatibilityForPackage(record, tv), c.compatibility) << c.why;
    }
  }
  EXPECT_FALSE(SupportsPackage(nullptr, TV(34))) << "no record is never supported";
}

TEST(InstallOptionsRules, AnAPI19TVCanTakeOnlyLiteWithTwoFollowUps) {
  InstallOptionsModel model = Online();
  const ZentuTVDesktopState tv = TV(19);
  model.selected = RepairedSelection(model.selected, model.catalog, tv);
  ASSERT_TRUE(model.selected);
  EXPECT_EQ(model.selected->edition, 2);

  const std::vector<OnlineChoice> choices = OnlineChoicesFor(model, tv);
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0],
            (OnlineChoice{"标准版", "circle", false, false, "需要 Android API 21 或以上。"}));
  EXPECT_EQ(choices[1],
            (OnlineChoice{"守护版", "circle", false, false, "需要 Android API 21 或以上。"}));
  EXPECT_EQ(choices[2], (OnlineChoice{"轻量版", "checkmark.circle.fill", true, true,
                                      "适合老旧或低配置电视，保留核心桌面功能。"}));
  EXPECT_EQ(OfferedPlans(ActivePackage(model), tv),
            (std::vector<InstallPlan>{kPlanInstallOnly, kPlanSetHome}));
  EXPECT_EQ(InstallPlanTitle(kPlanInstallOnly), "仅安装");
  EXPECT_EQ(InstallPlanTitle(kPlanSetHome), "设为默认桌面");
  EXPECT_EQ(InstallPlanTitle(kPlanEnableGuard), "开启守护");
}

TEST(InstallOptionsRules, PlansFollowTheActiveEditionAndTheAPILevel) {
  struct Case {
    std::optional<int64_t> edition;  // none: no active package
    int64_t api;
    std::vector<InstallPlan> plans;
  };
  const Case cases[] = {
      {std::nullopt, 34, {0}}, {0, 34, {0, 1, 2}}, {1, 34, {0, 2}},
      {2, 34, {0, 1, 2}},      {2, 20, {0, 1}},    {1, 20, {0}},
  };
  for (const Case& c : cases) {
    const std::optional<ZentuTVInstallPackage> active =
        c.edition ? std::optional(Record(*c.edition, 14)) : std::nullopt;
    EXPECT_EQ(OfferedPlans(active ? &*active : nullptr, TV(c.api)), c.plans)
        << "edition " << c.edition.value_or(-1) << " at API " << c.api;
  }
}

TEST(InstallOptionsRules, TheSelectionIsRepairedTowardsTheInstalledEdition) {
  const std::vector<ZentuTVInstallPackage> catalog = Catalog();
  struct Case {
    const char* why;
    std::optional<int64_t> selected;
    int64_t api;
    std::vector<ZentuTVEdition> installed;
    std::optional<int64_t> expected;
  };
  const Case cases[] = {
      {"nothing chosen: the first supported", std::nullopt, 34, {}, 0},
      {"guard installed: the guard record", std::nullopt, 34, {1}, 1},
      {"lite installed: the lite record", std::nullopt, 34, {2}, 2},
      {"the first installed edition in catalog order ends the walk", std::nullopt, 34, {2, 1}, 1},
      {"guard installed but unsupported: the first supported", std::nullopt, 19, {1}, 2},
      {"a supported choice is kept", 2, 34, {1}, 2},
      {"an unsupported choice is repaired", 0, 19, {}, 2},
      {"nothing fits", std::nullopt, 10, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<ZentuTVInstallPackage> selected =
        c.selected ? std::optional(catalog[static_cast<size_t>(*c.selected)]) : std::nullopt;
    const std::optional<ZentuTVInstallPackage> repaired =
        RepairedSelection(selected, catalog, TV(c.api, c.installed));
    ASSERT_EQ(repaired.has_value(), c.expected.has_value()) << c.why;
    if (repaired) {
      EXPECT_EQ(repaired->edition, *c.expected) << c.why;
    }
  }

  ZentuTVInstallPackage stale = catalog[2];
  stale.sha256 = std::string(64, 'f');
  const auto repaired = RepairedSelection(stale, catalog, TV(34, {}));
  ASSERT_TRUE(repaired);
  EXPECT_EQ(repaired->sha256, catalog[0].sha256) << "a record no longer in the catalog is dropped";
  EXPECT_FALSE(RepairedSelection(catalog[0], std::nullopt, TV(34)))
      << "without a catalog nothing stays selected";
}

TEST(InstallOptionsRules, ThePlanSelectedBeforeStaysWhileOffered) {
  EXPECT_EQ(PlanIndexAfterRefill({0, 1, 2}, 2, {0, 2}), 1) << "the guard moved one segment left";
  EXPECT_EQ(PlanIndexAfterRefill({0, 1, 2}, 1, {0, 2}), 0) << "set-home is gone: first segment";
  EXPECT_EQ(PlanIndexAfterRefill({0, 2}, 1, {0, 1, 2}), 2);
  EXPECT_EQ(PlanIndexAfterRefill({0}, 5, {0, 1, 2}), 0) << "an invalid index remembers plan 0";
  EXPECT_EQ(PlanIndexAfterRefill({0, 1}, -1, {0, 1}), 0);
  EXPECT_EQ(PlanAt({0, 2}, 1), kPlanEnableGuard);
  EXPECT_EQ(PlanAt({0, 2}, 7), kPlanInstallOnly);
}

TEST(InstallOptionsRules, TheInstallButtonFollowsTheModeItIsIn) {
  const ZentuTVDesktopState tv = TV(34);
  struct Case {
    const char* why;
    InstallSource source;
    bool loading_catalog, loading_file, has_local, has_selected;
    int plan_index;
    InstallButtonLook look;
  };
  const Case cases[] = {
      {"online, chosen",
       InstallSource::kOnline,
       false,
       false,
       false,
       true,
       0,
       {"安装到这台电视", true}},
      {"online, with a follow-up",
       InstallSource::kOnline,
       false,
       false,
       false,
       true,
       2,
       {"安装并配置", true}},
      {"online, loading",
       InstallSource::kOnline,
       true,
       false,
       false,
       true,
       0,
       {"安装到这台电视", false}},
      {"online, nothing chosen",
       InstallSource::kOnline,
       false,
       false,
       false,
       false,
       0,
       {"安装到这台电视", false}},
      {"local while the catalog loads: the file decides",
       InstallSource::kLocal,
       true,
       false,
       true,
       false,
       0,
       {"安装到这台电视", true}},
      {"local while the catalog loads, no file",
       InstallSource::kLocal,
       true,
       false,
       false,
       true,
       0,
       {"安装到这台电视", false}},
      {"local, checking a file",
       InstallSource::kLocal,
       false,
       true,
       true,
       false,
       1,
       {"安装并配置", false}},
      {"online while a file is checked: the catalog decides",
       InstallSource::kOnline,
       false,
       true,
       false,
       true,
       0,
       {"安装到这台电视", true}},
  };
  for (const Case& c : cases) {
    InstallOptionsModel model;
    model.source = c.source;
    model.catalog = Catalog();
    model.loadingCatalog = c.loading_catalog;
    model.loadingFile = c.loading_file;
    if (c.has_local) model.local = Record(2, 14);
    if (c.has_selected) model.selected = Record(0, 21);
    EXPECT_EQ(InstallButtonFor(model, tv, c.plan_index), c.look) << c.why;
  }
  InstallOptionsModel unsupported;
  unsupported.source = InstallSource::kLocal;
  unsupported.local = Record(0, 21);
  EXPECT_FALSE(InstallButtonFor(unsupported, TV(19), 0).enabled);
  EXPECT_FALSE(ShowsFollowUps(unsupported, TV(19)));
  EXPECT_TRUE(ShowsFollowUps(unsupported, TV(21)));
}

TEST(InstallOptionsRules, StatusNotesForEachAnswer) {
  EXPECT_EQ(StatusAfterCatalog(true, std::nullopt), (StatusNote{"选择适合电视的版本。", false}));
  EXPECT_EQ(StatusAfterCatalog(false, "读不到清单"), (StatusNote{"读不到清单", true}));
  EXPECT_EQ(StatusAfterCatalog(false, std::nullopt),
            (StatusNote{"暂时查不到电视端正式版。", true}));
  EXPECT_EQ(StatusAfterFile(true, std::nullopt),
            (StatusNote{"已核对本地文件的官方 SHA-256。", false}));
  EXPECT_EQ(StatusAfterFile(false, "不是官方包"), (StatusNote{"不是官方包", true}));
  EXPECT_EQ(StatusAfterFile(false, std::nullopt), (StatusNote{"无法核对本地安装包。", true}));

  InstallOptionsModel model;
  model.source = InstallSource::kLocal;
  EXPECT_EQ(StatusOnSourceChange(model).text, "从「文件」选择官方 ZentuTV 安装包。");
  model.local = Record(0, 21);
  EXPECT_EQ(StatusOnSourceChange(model).text, "已核对本地文件的官方 SHA-256。");
  model.source = InstallSource::kOnline;
  model.loadingCatalog = true;
  EXPECT_EQ(StatusOnSourceChange(model), (StatusNote{"正在读取正式版清单…", false}));
  model.loadingCatalog = false;
  EXPECT_EQ(StatusOnSourceChange(model), (StatusNote{"选择适合电视的版本。", false}));

  model.source = InstallSource::kLocal;
  EXPECT_EQ(LocalStatusOnRender(model, TV(19)), (StatusNote{"需要 Android API 21 或以上。", true}));
  EXPECT_FALSE(LocalStatusOnRender(model, TV(34)));
  model.source = InstallSource::kOnline;
  EXPECT_FALSE(LocalStatusOnRender(model, TV(19))) << "only the local segment shows it";
}

TEST(InstallOptionsRules, LocalAndOnlineHeadings) {
  InstallOptionsModel model;
  EXPECT_EQ(LocalChoiceFor(model), (LocalChoice{std::nullopt, "选择本地 APK", true}));
  model.local = Record(1, 21);
  model.local->version = "4.2.1";
  model.loadingFile = true;
  EXPECT_EQ(LocalChoiceFor(model), (LocalChoice{"守护版 4.2.1", "重新选择本地 APK", false}));

  EXPECT_FALSE(OnlineHeadingFor(model));
  model.catalog = std::vector<ZentuTVInstallPackage>{};
  EXPECT_FALSE(OnlineHeadingFor(model)) << "an empty catalog has no heading";
  model.catalog = Catalog();
  EXPECT_EQ(OnlineHeadingFor(model), (OnlineHeading{"最新正式版 4.2.1", "官网 / GitHub"}));

  model.loadingCatalog = true;
  for (const OnlineChoice& choice : OnlineChoicesFor(model, TV(34))) {
    EXPECT_FALSE(choice.enabled) << choice.title << " while the catalog loads";
  }
}

TEST(InstallOptionsRules, ConfirmationForEachEditionChangeAndPlan) {
  struct Case {
    int64_t edition;
    std::vector<ZentuTVEdition> installed;
    InstallPlan plan;
    bool allowed;
    const char* message;
  };
  const Case cases[] = {
      {0, {}, 0, false, "向 192.168.1.8:5555 安装官方 ZentuTV 标准版 4.2.1。"},
      {0,
       {1},
       0,
       true,
       "向 192.168.1.8:5555 安装官方 ZentuTV 标准版 4.2.1。 "
       "标准版和守护版共用包名，确认后可以替换已验证的原版别。"},
      {1,
       {0},
       2,
       true,
       "向 192.168.1.8:5555 安装官方 ZentuTV 守护版 4.2.1。 "
       "标准版和守护版共用包名，确认后可以替换已验证的原版别。"
       " 安装完成后，助手会逐项检查并尝试开启 ZentuTV 守护权限。"},
      {1,
       {3},
       0,
       true,
       "向 192.168.1.8:5555 安装官方 ZentuTV 守护版 4.2.1。 "
       "标准版和守护版共用包名，确认后可以替换已验证的原版别。"},
      {0,
       {0},
       1,
       false,
       "向 192.168.1.8:5555 安装官方 ZentuTV 标准版 4.2.1。 安装完成后，尝试设为系统默认桌面。"},
      {2,
       {0, 3},
       2,
       false,
       "向 192.168.1.8:5555 安装官方 ZentuTV 轻量版 4.2.1。 安装完成后，助手会逐项检查并尝试开启 "
       "ZentuTV 守护权限。"},
      {1,
       {2},
       1,
       false,
       "向 192.168.1.8:5555 安装官方 ZentuTV 守护版 4.2.1。 安装完成后，尝试设为系统默认桌面。"},
  };
  for (const Case& c : cases) {
    const ZentuTVInstallPackage package = Record(c.edition, 14);
    const bool allowed = AllowEditionChange(package, TV(34, c.installed));
    EXPECT_EQ(allowed, c.allowed) << "edition " << c.edition;
    EXPECT_EQ(ConfirmInstallMessage("192.168.1.8", 5555, package, allowed, c.plan), c.message);
  }
}

}  // namespace
}  // namespace zentutv
