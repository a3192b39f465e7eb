#include "cli/install_command.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/exit_status.h"
#include "cli/guard_results.h"
#include "cli/host_port.h"
#include "cli/network_options.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "install/download_apk.h"
#include "install/install_messages.h"
#include "install/read_install_catalog.h"
#include "install/read_local_apk.h"
#include "install/run_install.h"
#include "tv/desktop_action.h"
#include "tv/guard_permission_run.h"
#include "tv/read_desktop_state.h"

namespace zentutv {
namespace {

constexpr char kInstallGuardElsewhere[] = "请返回设备页查看守护设置。";
constexpr char kInstallGuardHint[] = "需要电视确认的项目可返回「桌面守护」继续设置。";

struct InstallArgs {
  std::string address;
  std::string edition;
  std::string apk;
  bool allowEditionChange = false;
  // "home": set the installed edition as the default home afterwards; "guard": switch its
  // guard permissions on
  std::string then;
  std::shared_ptr<NetworkOptions> network;
};

int64_t EditionCode(const std::string& key) {
  for (const InstallEdition& edition : InstallEditions()) {
    if (edition.catalogKey == key) return edition.edition;
  }
  return -1;
}

using Finish = std::function<void(int)>;

// Main queue: the one place the final text is printed.
void Report(const Finish& finish, bool ok, const std::string& message) {
  std::printf("%s\n", message.c_str());
  finish(ok ? kExitDone : kExitFailed);
}

// What "--then" does where, once the install succeeded.
struct FollowUp {
  std::string host;
  int64_t port = 0;
  int64_t edition = 0;
  bool guard = false;  // the guard permissions instead of the home
};

// The edition whose guard is switched on: the installed one when the TV offers its guard,
// else (never for lite) the standard-or-guard one the TV could not tell apart.
std::optional<ZentuTVEdition> GuardEditionAfterInstall(const ZentuTVDesktopState& state,
                                                       int64_t installed) {
  const std::vector<ZentuTVEdition>& candidates = state.guardCandidates();
  const auto offers = [&](ZentuTVEdition edition) {
    return std::find(candidates.begin(), candidates.end(), edition) != candidates.end();
  };
  if (offers(installed)) return installed;
  if (installed != ZentuTVEditionLite && offers(ZentuTVEditionStandardOrGuard)) {
    return ZentuTVEditionStandardOrGuard;
  }
  return std::nullopt;
}

// The install message, a "title · state" line per result, the batch's text and the hint,
// one per line.
std::string GuardLines(const std::string& installed,
                       const std::optional<std::vector<ZentuTVGuardPermissionResult>>& results,
                       const std::optional<std::string>& text) {
  std::string lines = installed;
  for (const ZentuTVGuardPermissionResult& result :
       results.value_or(std::vector<ZentuTVGuardPermissionResult>())) {
    lines += "\n" + GuardResultHeading(result);
  }
  if (text && !text->empty()) lines += "\n" + *text;
  return lines + "\n" + kInstallGuardHint;
}

void GuardAfterInstall(const FollowUp& after, const Finish& finish, const std::string& message) {
  ZentuTVReadDesktopState(
      after.host, after.port, PrintProgress,
      [after, finish, message](std::optional<ZentuTVDesktopState> state,
                               std::optional<std::string> read) {
        const std::optional<ZentuTVEdition> edition =
            state ? GuardEditionAfterInstall(*state, after.edition) : std::nullopt;
        if (!edition) {
          // A TV that could not be read has not had its guard switched on as asked.
          Report(finish, state.has_value(),
                 message + "\n\n" + read.value_or(kInstallGuardElsewhere));
          return;
        }
        ZentuTVRunGuardPermissionBatch(
            after.host, after.port, *edition, ZentuTVGuardActionEnable, PrintProgress,
            [finish, message](std::optional<std::vector<ZentuTVGuardPermissionResult>> results,
                              std::optional<std::string> text) {
              Report(finish, results.has_value(), GuardLines(message, results, text));
            });
      });
}

// After a successful install the follow-up's text follows the install's; the install's status
// stands whatever the TV says about the home or the guard, save a guard follow-up that got no
// answer from the TV at all.
InstallCompletion Reporter(Finish finish, std::optional<FollowUp> after = std::nullopt) {
  return [finish, after](bool ok, const std::string& message) {
    if (!ok || !after) {
      Report(finish, ok, message);
      return;
    }
    if (after->guard) return GuardAfterInstall(*after, finish, message);
    ZentuTVPerformDesktopAction(after->host, after->port, ZentuTVDesktopActionSetHome,
                                after->edition, PrintProgress,
                                [finish, message](bool, const std::string& text) {
                                  Report(finish, true, message + "\n\n" + text);
                                });
  };
}

std::optional<FollowUp> FollowUpFor(const std::string& host, int64_t port, const InstallArgs& args,
                                    int64_t edition) {
  if (args.then.empty()) return std::nullopt;
  return FollowUp{host, port, edition, args.then == "guard"};
}

// The guard edition is never offered as a home.
bool RefuseGuardHome(const InstallArgs& args, int64_t edition) {
  if (args.then != "home" || edition != ZentuTVEditionGuard) return false;
  std::fprintf(stderr, "zentutv install: --then home does not take the guard edition\n");
  return true;
}

void InstallLocalFile(const std::string& host, int64_t port, const InstallArgs& args,
                      Finish finish) {
  const bool allow = args.allowEditionChange;
  ZentuTVReadLocalAPK(
      args.apk, [host, port, allow, args, finish](std::optional<ZentuTVInstallPackage> package,
                                                  std::optional<std::string> message) {
        if (!package) {
          Report(finish, false, message.value_or(kLocalAPKUnreadable));
          return;
        }
        if (RefuseGuardHome(args, package->edition)) return finish(kExitUsage);
        std::optional<FollowUp> after = FollowUpFor(host, port, args, package->edition);
        ZentuTVInstallLocalAPK(host, port, std::move(*package), allow, PrintProgress,
                               Reporter(finish, std::move(after)));
      });
}

// With a swap allowed the record is picked here, so the catalogs are read before the install.
void InstallFromCatalog(const std::string& host, int64_t port, int64_t edition, Finish finish,
                        std::optional<FollowUp> after) {
  PrintProgress(kInstallReadingCatalogs);
  ZentuTVReadInstallCatalog([host, port, edition, finish, after](
                                std::optional<std::vector<ZentuTVInstallPackage>> packages,
                                std::optional<std::string> message) {
    if (packages) {
      for (ZentuTVInstallPackage& package : *packages) {
        if (package.edition != edition) continue;
        ZentuTVInstallCatalogPackage(host, port, std::move(package), true, PrintProgress,
                                     Reporter(finish, after));
        return;
      }
    }
    Report(finish, false, message.value_or(kNoMatchingDownload));
  });
}

int RunInstallCommand(const InstallArgs& args) {
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  if (args.edition.empty() == args.apk.empty()) {
    std::fprintf(stderr, "zentutv install: give exactly one of --edition and --apk\n");
    return kExitUsage;
  }
  if (args.apk.empty() && RefuseGuardHome(args, EditionCode(args.edition))) {
    return kExitUsage;
  }
  if (!ApplyNetworkOptions(*args.network, "zentutv install")) return kExitUsage;
  return RunMainLoopUntilFinished([&](Finish finish) {
    const int64_t edition = EditionCode(args.edition);
    if (!args.apk.empty()) {
      InstallLocalFile(host, port, args, std::move(finish));
    } else if (args.allowEditionChange) {
      InstallFromCatalog(host, port, edition, std::move(finish),
                         FollowUpFor(host, port, args, edition));
    } else {
      ZentuTVInstallRelease(host, port, edition, PrintProgress,
                            Reporter(std::move(finish), FollowUpFor(host, port, args, edition)));
    }
  });
}

}  // namespace

Command AddInstallCommand(CLI::App& root) {
  auto args = std::make_shared<InstallArgs>();
  CLI::App* app = root.add_subcommand(
      "install", "install the newest published edition or a picked official APK on the TV");
  app->add_option("address", args->address, "the TV's address and ADB port")
      ->required()
      ->type_name("HOST:PORT")
      ->check(HostPortValidator());
  CLI::Option* edition =
      app->add_option("--edition", args->edition, "the newest published standard, guard or lite")
          ->check(CLI::IsMember({"standard", "guard", "lite"}))
          ->type_name("EDITION");
  CLI::Option* apk =
      app->add_option("--apk", args->apk, "an official ZentuTV APK file")->type_name("FILE");
  edition->excludes(apk);
  app->add_flag("--allow-edition-change", args->allowEditionChange,
                "allow replacing the installed standard edition by guard or the reverse");
  app->add_option("--then", args->then,
                  "after a successful install, make it the default home or switch its guard "
                  "permissions on")
      ->check(CLI::IsMember({"home", "guard"}))
      ->type_name("home|guard");
  args->network = AddNetworkOptions(*app);
  return Command{app, [args] { return RunInstallCommand(*args); }};
}

}  // namespace zentutv
