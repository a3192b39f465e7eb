#include "app/screens/install_options_rules.h"

#include <algorithm>
#include <array>

#include "tv/editions.h"

namespace zentutv {
namespace {

constexpr std::array<std::string_view, 3> kPlanTitles = {"仅安装", "设为默认桌面", "开启守护"};
constexpr std::array<std::string_view, 3> kDescriptions = {
    "适合大多数电视，首次安装可先选此版。",
    "电视限制更换默认桌面时，可在电视上手动开启桌面守护。",
    "适合老旧或低配置电视，保留核心桌面功能。",
};
constexpr int64_t kGuardMinimumAPI = 21;
constexpr std::string_view kLiteChoiceTitle = "轻量版";
constexpr char kSelectedSymbol[] = "checkmark.circle.fill";
constexpr char kUnselectedSymbol[] = "circle";

bool Contains(const std::vector<ZentuTVEdition>& editions, ZentuTVEdition edition) {
  return std::find(editions.begin(), editions.end(), edition) != editions.end();
}

bool SharesABI(const std::vector<std::string>& package, const std::set<std::string>& tv) {
  return std::any_of(package.begin(), package.end(),
                     [&tv](const std::string& abi) { return tv.count(abi) > 0; });
}

bool InCatalog(const ZentuTVInstallPackage& record,
               const std::optional<std::vector<ZentuTVInstallPackage>>& catalog) {
  return catalog && std::any_of(catalog->begin(), catalog->end(),
                                [&record](const ZentuTVInstallPackage& listed) {
                                  return listed.sha256 == record.sha256;
                                });
}

bool Loading(const InstallOptionsModel& model) {
  return model.source == InstallSource::kLocal ? model.loadingFile : model.loadingCatalog;
}

}  // namespace

std::string EditionVersion(const ZentuTVInstallPackage& package) {
  return std::string(EditionTitle(package.edition)) + " " + package.version;
}

std::string_view InstallPlanTitle(InstallPlan plan) {
  if (plan < 0 || plan >= static_cast<InstallPlan>(kPlanTitles.size())) return {};
  return kPlanTitles[static_cast<size_t>(plan)];
}

const ZentuTVInstallPackage* ActivePackage(const InstallOptionsModel& model) {
  const std::optional<ZentuTVInstallPackage>& active =
      model.source == InstallSource::kLocal ? model.local : model.selected;
  return active ? &*active : nullptr;
}

bool SupportsPackage(const ZentuTVInstallPackage* package, const ZentuTVDesktopState& tv) {
  if (package == nullptr || tv.androidAPI() < package->minimumSDK) return false;
  if (package->architectures.empty() || tv.architectures().empty()) return true;
  return SharesABI(package->architectures, tv.architectures());
}

std::string CompatibilityForPackage(const ZentuTVInstallPackage& package,
                                    const ZentuTVDesktopState& tv) {
  if (tv.androidAPI() < package.minimumSDK) {
    return "需要 Android API " + std::to_string(package.minimumSDK) + " 或以上。";
  }
  return std::string(kABIMismatch);
}

std::optional<ZentuTVInstallPackage> RepairedSelection(
    const std::optional<ZentuTVInstallPackage>& selected,
    const std::optional<std::vector<ZentuTVInstallPackage>>& catalog,
    const ZentuTVDesktopState& tv) {
  if (selected && InCatalog(*selected, catalog) && SupportsPackage(&*selected, tv)) {
    return selected;
  }
  std::optional<ZentuTVInstallPackage> choice;
  if (!catalog) return choice;
  for (const ZentuTVInstallPackage& record : *catalog) {
    if (!SupportsPackage(&record, tv)) continue;
    if (Contains(tv.editions(), record.edition)) return record;
    if (!choice) choice = record;
  }
  return choice;
}

std::vector<InstallPlan> OfferedPlans(const ZentuTVInstallPackage* active,
                                      const ZentuTVDesktopState& tv) {
  std::vector<InstallPlan> plans = {kPlanInstallOnly};
  if (active == nullptr) return plans;
  if (active->edition != ZentuTVEditionGuard) plans.push_back(kPlanSetHome);
  if (tv.androidAPI() >= kGuardMinimumAPI) plans.push_back(kPlanEnableGuard);
  return plans;
}

InstallPlan PlanAt(const std::vector<InstallPlan>& plans, int index) {
  if (index < 0 || index >= static_cast<int>(plans.size())) return kPlanInstallOnly;
  return plans[static_cast<size_t>(index)];
}

int PlanIndexAfterRefill(const std::vector<InstallPlan>& old_plans, int old_index,
                         const std::vector<InstallPlan>& new_plans) {
  const InstallPlan remembered = PlanAt(old_plans, old_index);
  const auto found = std::find(new_plans.begin(), new_plans.end(), remembered);
  return found == new_plans.end() ? 0 : static_cast<int>(found - new_plans.begin());
}

StatusNote StatusAfterCatalog(bool has_records, const std::optional<std::string>& message) {
  if (has_records) return {std::string(kStatusChooseEdition), false};
  return {message.value_or(std::string(kStatusNoRelease)), true};
}

StatusNote StatusOnSourceChange(const InstallOptionsModel& model) {
  if (model.source == InstallSource::kLocal) {
    return {std::string(model.local ? kStatusLocalChecked : kStatusPickFile), false};
  }
  return {std::string(model.loadingCatalog ? kStatusReadingCatalog : kStatusChooseEdition), false};
}

StatusNote StatusAfterFile(bool found, const std::optional<std::string>& message) {
  if (found) return {std::string(kStatusLocalChecked), false};
  return {message.value_or(std::string(kStatusFileUnchecked)), true};
}

std::optional<StatusNote> LocalStatusOnRender(const InstallOptionsModel& model,
                                              const ZentuTVDesktopState& tv) {
  if (model.source != InstallSource::kLocal || !model.local) return std::nullopt;
  if (SupportsPackage(&*model.local, tv)) return std::nullopt;
  return StatusNote{CompatibilityForPackage(*model.local, tv), true};
}

bool ShowsFollowUps(const InstallOptionsModel& model, const ZentuTVDesktopState& tv) {
  return SupportsPackage(ActivePackage(model), tv);
}

InstallButtonLook InstallButtonFor(const InstallOptionsModel& model, const ZentuTVDesktopState& tv,
                                   int plan_index) {
  InstallButtonLook look;
  look.title = std::string(plan_index <= 0 ? kInstallToTV : kInstallAndConfigure);
  look.enabled = !Loading(model) && SupportsPackage(ActivePackage(model), tv);
  return look;
}

LocalChoice LocalChoiceFor(const InstallOptionsModel& model) {
  LocalChoice choice;
  if (model.local) choice.heading = EditionVersion(*model.local);
  choice.pick_title = std::string(model.local ? kPickLocalAPKAgain : kPickLocalAPK);
  choice.pick_enabled = !model.loadingFile;
  return choice;
}

std::optional<OnlineHeading> OnlineHeadingFor(const InstallOptionsModel& model) {
  if (!model.catalog || model.catalog->empty()) return std::nullopt;
  const ZentuTVInstallPackage& first = model.catalog->front();
  return OnlineHeading{std::string(kLatestReleasePrefix) + first.version, first.source};
}

std::vector<OnlineChoice> OnlineChoicesFor(const InstallOptionsModel& model,
                                           const ZentuTVDesktopState& tv) {
  std::vector<OnlineChoice> choices;
  if (!model.catalog) return choices;
  for (const ZentuTVInstallPackage& record : *model.catalog) {
    const bool selected = model.selected && model.selected->sha256 == record.sha256;
    const bool supported = SupportsPackage(&record, tv);
    OnlineChoice choice;
    choice.title = record.edition == ZentuTVEditionLite ? std::string(kLiteChoiceTitle)
                                                        : std::string(EditionTitle(record.edition));
    choice.symbol = selected ? kSelectedSymbol : kUnselectedSymbol;
    choice.primary = selected;
    choice.enabled = supported && !model.loadingCatalog;
    choice.note = supported ? std::string(EditionDescription(record.edition))
                            : CompatibilityForPackage(record, tv);
    choices.push_back(std::move(choice));
  }
  return choices;
}

std::string_view EditionDescription(int64_t edition) {
  if (edition < 0 || edition >= static_cast<int64_t>(kDescriptions.size())) return {};
  return kDescriptions[static_cast<size_t>(edition)];
}

bool AllowEditionChange(const ZentuTVInstallPackage& package, const ZentuTVDesktopState& tv) {
  if (package.edition == ZentuTVEditionLite) return false;
  const ZentuTVEdition other =
      package.edition == ZentuTVEditionStandard ? ZentuTVEditionGuard : ZentuTVEditionStandard;
  return Contains(tv.editions(), ZentuTVEditionStandardOrGuard) || Contains(tv.editions(), other);
}

std::string ConfirmInstallMessage(std::string_view host, int64_t port,
                                  const ZentuTVInstallPackage& package, bool allow_edition_change,
                                  InstallPlan plan) {
  std::string message = "向 " + std::string(host) + ":" + std::to_string(port) +
                        " 安装官方 ZentuTV " + EditionVersion(package) + "。";
  if (allow_edition_change) message += " 标准版和守护版共用包名，确认后可以替换已验证的原版别。";
  if (plan == kPlanSetHome) message += " 安装完成后，尝试设为系统默认桌面。";
  if (plan == kPlanEnableGuard) {
    message += " 安装完成后，助手会逐项检查并尝试开启 ZentuTV 守护权限。";
  }
  return message;
}

}  // namespace zentutv
