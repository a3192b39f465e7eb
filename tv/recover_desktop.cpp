#include "tv/recover_desktop.h"

#include <algorithm>
#include <memory>
#include <set>

#include "adb/shell_query.h"
#include "tv/editions.h"
#include "tv/guard_apk.h"
#include "tv/operation_runner.h"
#include "tv/read_desktop_state.h"
#include "tv/stop_own_guard.h"
#include "tv/tv_queries.h"
#include "tv/tv_settings.h"
#include "tv/uninstall_proof.h"
#include "tv/verify_original_home.h"

namespace zentutv {
namespace {

constexpr char kCheckingProgress[] = "正在核对电视、原厂桌面和 ZentuTV 安装包…";
constexpr char kNotSameTV[] = "无法核实原来的电视和 ZentuTV 版别，请刷新后再试。";
constexpr char kNoOfficialAPK[] = "无法核实当前电视用户的官方 ZentuTV 安装包。";
constexpr char kChooseHomeFirst[] = "需要先在电视上选择并打开原厂桌面，再回到助手刷新。";
constexpr char kChooseHomeOnPage[] = "请在电视上选择并打开原厂桌面，再回到助手刷新。";

constexpr char kRestoringProgress[] = "正在恢复原厂桌面…";
constexpr char kHomeNotChosenPage[] = "请在电视上选回原厂桌面，然后在手机上重新检查。";
constexpr char kHomeNotChosen[] = "电视未确认原厂桌面，请在电视的默认应用设置中选回原厂桌面。";
constexpr char kGuardStillOn[] = "已选回原厂桌面。请在电视上关闭该版 ZentuTV 守护，再重新检查。";
constexpr char kRestored[] = "已核实原厂桌面显示在前台，ZentuTV 已保留。";
constexpr char kHomeNotInFront[] = "系统已选择原厂桌面。请在电视上打开它，再重新检查。";

constexpr char kNotReady[] = "请先恢复并打开原厂桌面，确认 ZentuTV 守护已关闭，再重新检查。";
constexpr char kUseAppList[] = "这台电视请使用系统应用列表卸载 ZentuTV。";
constexpr char kUninstallingProgress[] = "正在为当前电视用户卸载 ZentuTV…";
constexpr char kUninstalled[] = "电视已确认当前用户卸载 ZentuTV。";
constexpr char kUninstallUnproven[] = "暂未核实卸载结果，请回到电视应用列表或刷新助手查看。";

constexpr int64_t kLastApiWithoutUserUninstall = 16;
constexpr int kSetHomeSeconds = 8;
constexpr size_t kSetHomeBytes = 4096;
constexpr int kStartSeconds = 12;
constexpr size_t kStartBytes = 4096;
constexpr int kUninstallSeconds = 20;
constexpr size_t kUninstallBytes = 4096;
constexpr int kListSeconds = 8;
constexpr size_t kListBytes = 8192;

// What the common checks established for both modes.
struct Checked {
  std::shared_ptr<const ZentuTVDesktopState> state;
  std::string apk;
  std::string home;
};

bool Contains(const std::vector<ZentuTVEdition>& editions, ZentuTVEdition edition) {
  return std::find(editions.begin(), editions.end(), edition) != editions.end();
}

// Any code but the accessibility one opens the default-home page.
constexpr int64_t kHomeSettingsAction = 3;

bool OpenHomeSettings(TVLink& link, const ZentuTVDesktopState& state) {
  return OpenTVSettings(link, state, kHomeSettingsAction);
}

// The checks both modes start with; none after setting `outcome`'s message.
std::optional<Checked> CheckSameTV(TVLink& link, const Progress& progress, KeyValueStore& store,
                                   ZentuTVEdition edition, const RecoveryShownState& shown,
                                   bool uninstall, OperationOutcome& outcome) {
  progress(kCheckingProgress);
  std::string message;
  std::optional<ZentuTVDesktopState> read = ReadDesktopState(link, message, store);
  if (!read) {
    outcome.message = message;
    return std::nullopt;
  }
  Checked checked{std::make_shared<const ZentuTVDesktopState>(std::move(*read)), {}, {}};
  const ZentuTVDesktopState& state = *checked.state;
  if (!shown.deviceIdentity || shown.deviceIdentity->empty() ||
      shown.deviceIdentity != state.deviceIdentity() || !Contains(state.editions(), edition)) {
    outcome.message = kNotSameTV;
    return std::nullopt;
  }
  const std::optional<std::string> apk = VerifiedGuardAPKPath(link, state, edition);
  if (!apk || ReadAndroidUser(link, state.androidAPI()) != state.androidUser()) {
    outcome.message = kNoOfficialAPK;
    return std::nullopt;
  }
  checked.apk = *apk;
  if (!state.originalHome() || state.originalHome() != shown.originalHome) {
    if (uninstall) {
      outcome.message = kChooseHomeFirst;
    } else {
      outcome.message = OpenHomeSettings(link, state) ? kChooseHomeOnPage : kChooseHomeFirst;
    }
    return std::nullopt;
  }
  checked.home = *state.originalHome();
  return checked;
}

void Restore(TVLink& link, const Progress& progress, ZentuTVEdition edition, const Checked& checked,
             OperationOutcome& outcome) {
  const ZentuTVDesktopState& state = *checked.state;
  const std::string user = UserOption(state.androidUser(), state.androidAPI());
  progress(kRestoringProgress);
  // The component came from the TV: single quotes keep a `$` of a nested class from the
  // shell (the component pattern admits no `'`).
  const std::string home = "'" + checked.home + "'";
  // A FixedQuery: neither its output nor its exit status is judged, only the resolved home
  // that follows.
  FixedQuery(link, "cmd package set-home-activity" + user + " " + home, kSetHomeSeconds,
             kSetHomeBytes);
  const std::set<std::string> resolved =
      ReadHomeComponents(link, state.androidUser(), state.androidAPI(), true);
  if (resolved != std::set<std::string>{checked.home}) {
    outcome.message = OpenHomeSettings(link, state) ? kHomeNotChosenPage : kHomeNotChosen;
    return;
  }
  if (!StopOwnGuardBeforeRestore(link, state, edition)) {
    outcome.message = kGuardStillOn;
    return;
  }
  // Judged by the resumed activity read next, not by what "am start" says or returns.
  FixedQuery(link, "am start -W" + user + " -n " + home, kStartSeconds, kStartBytes);
  outcome.ok = VerifyOriginalHome(link, state, checked.home);
  outcome.message = outcome.ok ? kRestored : kHomeNotInFront;
}

// Neither guard may stay enabled, whichever edition goes: a running guard would bring the
// removed home back or lose its own package.
bool NoGuardEnabled(TVLink& link, const ZentuTVDesktopState& state) {
  const std::optional<std::set<std::string>> services = GuardServices(ReadGuardSetting(
      link, state.androidUser(), state.androidAPI(), "enabled_accessibility_services"));
  return services && services->count(kStandardGuardService) == 0 &&
         services->count(kLiteGuardService) == 0;
}

void Uninstall(TVLink& link, const Progress& progress, ZentuTVEdition edition,
               const Checked& checked, OperationOutcome& outcome) {
  const ZentuTVDesktopState& state = *checked.state;
  const bool ready = NoGuardEnabled(link, state) && VerifyOriginalHome(link, state, checked.home) &&
                     ReadAndroidUser(link, state.androidAPI()) == state.androidUser() &&
                     InstalledGuardAPKPath(link, state, edition) == checked.apk;
  if (!ready) {
    outcome.message = kNotReady;
    return;
  }
  if (state.androidAPI() <= kLastApiWithoutUserUninstall) {
    outcome.message = kUseAppList;
    return;
  }
  progress(kUninstallingProgress);
  const std::string user = UserOption(state.androidUser(), state.androidAPI());
  const std::string package(EditionPackage(edition));
  const std::optional<std::string> removed = SuccessfulQuery(
      link, "pm uninstall" + user + " " + package, kUninstallSeconds, kUninstallBytes);
  const std::optional<std::string> listed =
      SuccessfulQuery(link, "pm list packages" + user + " " + package, kListSeconds, kListBytes);
  outcome.ok = UninstallConfirmed(removed, listed, package);
  outcome.message = outcome.ok ? kUninstalled : kUninstallUnproven;
}

}  // namespace

void ZentuTVRecoverDesktop(const std::string& host, int64_t port, ZentuTVEdition edition,
                           const RecoveryShownState& shown, bool uninstall, Progress progress,
                           RecoverCompletion completion, HostStores stores) {
  KeyValueStore* store = stores.store;
  RunTVDesktopOperation(
      host, port, std::move(progress),
      [store, edition, shown, uninstall](TVLink& link, const Progress& report,
                                         OperationOutcome& outcome) {
        const std::optional<Checked> checked =
            CheckSameTV(link, report, *store, edition, shown, uninstall, outcome);
        if (!checked) {
          AbandonIfLinkLost(link, outcome, kRecoverNoMessage);
          return;
        }
        if (uninstall) {
          Uninstall(link, report, edition, *checked, outcome);
        } else {
          Restore(link, report, edition, *checked, outcome);
        }
        AbandonIfLinkLost(link, outcome, kRecoverNoMessage);
      },
      [completion = std::move(completion)](const OperationOutcome& outcome) {
        completion(outcome.ok, outcome.message.value_or(kRecoverNoMessage));
      },
      stores);
}

}  // namespace zentutv
