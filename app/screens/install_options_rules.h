#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/install_package.h"
#include "tv/desktop_state.h"

namespace zentutv {

// What the install options screen decides, apart from its widgets: which packages this TV can
// take, which follow-ups are offered, which record is selected, the status note, the install
// button and the confirmation. Pure functions over plain values, called on the main thread.

inline constexpr std::string_view kInstallOptionsTitle = "安装 ZentuTV";
inline constexpr std::string_view kInstallToTV = "安装到这台电视";
inline constexpr std::string_view kInstallAndConfigure = "安装并配置";
inline constexpr std::string_view kSourceOnlineSegment = "在线最新版";
inline constexpr std::string_view kSourceLocalSegment = "本地 APK";
inline constexpr std::string_view kStatusReadingCatalog = "正在读取正式版清单…";
inline constexpr std::string_view kStatusChooseEdition = "选择适合电视的版本。";
inline constexpr std::string_view kStatusNoRelease = "暂时查不到电视端正式版。";
inline constexpr std::string_view kStatusLocalChecked = "已核对本地文件的官方 SHA-256。";
inline constexpr std::string_view kStatusPickFile = "从「文件」选择官方 ZentuTV 安装包。";
inline constexpr std::string_view kStatusCheckingFile = "正在核对本地安装包…";
inline constexpr std::string_view kStatusFileUnchecked = "无法核对本地安装包。";
inline constexpr std::string_view kFollowUpHeading = "安装后";
inline constexpr std::string_view kLocalVerifiedNote = "已核对完整文件，匹配官方发布。";
inline constexpr std::string_view kPickLocalAPK = "选择本地 APK";
inline constexpr std::string_view kPickLocalAPKAgain = "重新选择本地 APK";
inline constexpr std::string_view kLatestReleasePrefix = "最新正式版 ";
inline constexpr std::string_view kRecheckLatest = "重新检查最新版";
inline constexpr std::string_view kABIMismatch = "这个安装包与电视的处理器架构不匹配。";
inline constexpr std::string_view kConfirmInstallTitle = "安装到这台电视？";
inline constexpr std::string_view kConfirmCancel = "取消";
inline constexpr std::string_view kConfirmStart = "开始安装";

// A follow-up after a successful install, by its number.
using InstallPlan = int64_t;
inline constexpr InstallPlan kPlanInstallOnly = 0;
inline constexpr InstallPlan kPlanSetHome = 1;
inline constexpr InstallPlan kPlanEnableGuard = 2;

// The segment title of a plan; empty for an unknown number.
std::string_view InstallPlanTitle(InstallPlan plan);

// The two segments of the source switch, in order.
enum class InstallSource { kOnline = 0, kLocal = 1 };

// What the screen holds that its decisions depend on.
struct InstallOptionsModel {
  InstallSource source = InstallSource::kOnline;
  std::optional<std::vector<ZentuTVInstallPackage>> catalog;
  std::optional<ZentuTVInstallPackage> selected;  // online mode
  std::optional<ZentuTVInstallPackage> local;     // local mode
  bool loadingCatalog = false;
  bool loadingFile = false;
};

// `_local` on the local segment, `_selected` online; null when that one is empty.
const ZentuTVInstallPackage* ActivePackage(const InstallOptionsModel& model);

// A record the TV can take: its API level is high enough and, when both list ABIs, they
// share one. False for no record.
bool SupportsPackage(const ZentuTVInstallPackage* package, const ZentuTVDesktopState& tv);
// Why the TV cannot take `package`: the API level it needs, else the ABI mismatch.
std::string CompatibilityForPackage(const ZentuTVInstallPackage& package,
                                    const ZentuTVDesktopState& tv);

// The online selection after the catalog or the choice changed: kept while it is in the
// catalog (same digest) and supported; otherwise the first supported record, replaced by the
// first supported record of an edition already installed on the TV. None when no record fits.
std::optional<ZentuTVInstallPackage> RepairedSelection(
    const std::optional<ZentuTVInstallPackage>& selected,
    const std::optional<std::vector<ZentuTVInstallPackage>>& catalog,
    const ZentuTVDesktopState& tv);

// The follow-ups offered for the active package, in segment order: always "install only";
// "set as home" unless the package is the guard edition; "enable the guard" from API 21.
// Only the first without an active package.
std::vector<InstallPlan> OfferedPlans(const ZentuTVInstallPackage* active,
                                      const ZentuTVDesktopState& tv);
// The segment to select after the plans were refilled: the one of the plan selected before
// (0 when `old_index` was not valid) while it is still offered, else the first.
int PlanIndexAfterRefill(const std::vector<InstallPlan>& old_plans, int old_index,
                         const std::vector<InstallPlan>& new_plans);
// The plan at `index`, or install-only when the index is not valid.
InstallPlan PlanAt(const std::vector<InstallPlan>& plans, int index);

// The status note and whether it shows in the caution colour (else the accent).
struct StatusNote {
  std::string text;
  bool caution = false;
  bool operator==(const StatusNote&) const = default;
};
// Once the catalogs answered, while online: a prompt when records came, else the reader's
// message or the fallback, in caution.
StatusNote StatusAfterCatalog(bool has_records, const std::optional<std::string>& message);
// On a change of the source switch.
StatusNote StatusOnSourceChange(const InstallOptionsModel& model);
// Once the picked file was checked, while on the local segment.
StatusNote StatusAfterFile(bool found, const std::optional<std::string>& message);
// What rendering the local segment puts into the status: the incompatibility of a checked
// file the TV cannot take, in caution; none otherwise.
std::optional<StatusNote> LocalStatusOnRender(const InstallOptionsModel& model,
                                              const ZentuTVDesktopState& tv);

// Whether the follow-up panel shows: only for a supported active package.
bool ShowsFollowUps(const InstallOptionsModel& model, const ZentuTVDesktopState& tv);

// The install button.
struct InstallButtonLook {
  std::string title;
  bool enabled = false;
  bool operator==(const InstallButtonLook&) const = default;
};
InstallButtonLook InstallButtonFor(const InstallOptionsModel& model, const ZentuTVDesktopState& tv,
                                   int plan_index);

// The local segment's content.
struct LocalChoice {
  std::optional<std::string> heading;  // "EDITION VERSION" of a checked file
  std::string pick_title;
  bool pick_enabled = true;
  bool operator==(const LocalChoice&) const = default;
};
LocalChoice LocalChoiceFor(const InstallOptionsModel& model);

// One online record as its choice button and note show it.
struct OnlineChoice {
  std::string title;
  std::string symbol;
  bool primary = false;  // the selected record
  bool enabled = false;
  std::string note;  // the edition's description, or why the TV cannot take it
  bool operator==(const OnlineChoice&) const = default;
};
// The heading above the online list ("最新正式版 VERSION" of the first record), with the
// first record's source; none for an empty or absent catalog.
struct OnlineHeading {
  std::string heading;
  std::string source;
  bool operator==(const OnlineHeading&) const = default;
};
std::optional<OnlineHeading> OnlineHeadingFor(const InstallOptionsModel& model);
// One choice per catalog record, in catalog order.
std::vector<OnlineChoice> OnlineChoicesFor(const InstallOptionsModel& model,
                                           const ZentuTVDesktopState& tv);
// "EDITION VERSION", as a checked file's heading, the confirmation and the progress screen
// name a package.
std::string EditionVersion(const ZentuTVInstallPackage& package);
// The edition descriptions, by edition; empty for an unknown edition.
std::string_view EditionDescription(int64_t edition);

// Whether installing `package` may replace the other full edition: not for lite, and only
// when the TV has the other full edition or the unproven standard-or-guard one.
bool AllowEditionChange(const ZentuTVInstallPackage& package, const ZentuTVDesktopState& tv);
// The confirmation's message.
std::string ConfirmInstallMessage(std::string_view host, int64_t port,
                                  const ZentuTVInstallPackage& package, bool allow_edition_change,
                                  InstallPlan plan);

}  // namespace zentutv
