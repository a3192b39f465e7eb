#include "cli/desktop_action_commands.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/desktop_edition.h"
#include "cli/exit_status.h"
#include "cli/host_port.h"
#include "cli/network_options.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "tv/desktop_action.h"
#include "tv/guard_permission_settings.h"

namespace zentutv {
namespace {

struct ActionArgs {
  std::string address;
  std::string page;  // open-settings only
  std::string edition;
  std::shared_ptr<NetworkOptions> network;
};

using OperationDone = std::function<void(bool success, const std::string& message)>;
// Starts one desktop operation for `edition` on the TV; main queue.
using StartOperation = std::function<void(const std::string& host, int64_t port,
                                          ZentuTVEdition edition, OperationDone done)>;

int RunDesktopOperation(const ActionArgs& args, const char* path, StartOperation start) {
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  // The proofs behind set home and the recovery page may read the live catalogs.
  if (!ApplyNetworkOptions(*args.network, path)) return kExitUsage;
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    WithDesktopEdition(
        host, port, args.edition,
        [host, port, start, finish](ZentuTVEdition edition) {
          start(host, port, edition, [finish](bool success, const std::string& message) {
            std::printf("%s\n", message.c_str());
            finish(success ? kExitDone : kExitFailed);
          });
        },
        finish);
  });
}

int RunAction(const ActionArgs& args, ZentuTVDesktopAction action, const char* path) {
  return RunDesktopOperation(
      args, path,
      [action](const std::string& host, int64_t port, ZentuTVEdition edition, OperationDone done) {
        ZentuTVPerformDesktopAction(host, port, action, edition, PrintProgress, std::move(done));
      });
}

int RunPermissionPage(const ActionArgs& args, ZentuTVGuardPermission permission) {
  return RunDesktopOperation(args, "zentutv open-settings",
                             [permission](const std::string& host, int64_t port,
                                          ZentuTVEdition edition, OperationDone done) {
                               ZentuTVOpenGuardPermissionSettings(host, port, edition, permission,
                                                                  PrintProgress, std::move(done));
                             });
}

// The guard permissions that have a page of their own; "accessibility" stays the desktop
// action, which opens the same page.
const std::map<std::string, ZentuTVGuardPermission>& PermissionPages() {
  static const std::map<std::string, ZentuTVGuardPermission> pages = {
      {"notification", ZentuTVGuardPermissionNotifications},
      {"overlay", ZentuTVGuardPermissionOverlay},
      {"usage", ZentuTVGuardPermissionUsage},
      {"background", ZentuTVGuardPermissionBackground},
      {"autostart", ZentuTVGuardPermissionAutoStart},
      {"recovery", ZentuTVGuardPermissionRecovery},
  };
  return pages;
}

CLI::App* AddDesktopCommand(CLI::App& root, const char* name, const char* description,
                            ActionArgs& args) {
  CLI::App* app = root.add_subcommand(name, description);
  app->add_option("address", args.address, "the TV's address and ADB port")
      ->required()
      ->type_name("HOST:PORT")
      ->check(HostPortValidator());
  return app;
}

void AddCommonOptions(CLI::App& app, ActionArgs& args) {
  AddDesktopEditionOption(app, &args.edition);
  args.network = AddNetworkOptions(app);
}

}  // namespace

Command AddHomeCommand(CLI::App& root) {
  auto args = std::make_shared<ActionArgs>();
  CLI::App* app = AddDesktopCommand(
      root, "home", "make the installed ZentuTV the TV's default home and verify it", *args);
  AddCommonOptions(*app, *args);
  return Command{app,
                 [args] { return RunAction(*args, ZentuTVDesktopActionSetHome, "zentutv home"); }};
}

Command AddOpenSettingsCommand(CLI::App& root) {
  auto args = std::make_shared<ActionArgs>();
  CLI::App* app = AddDesktopCommand(
      root, "open-settings",
      "open the TV's default-home or accessibility settings page, or a guard permission's page",
      *args);
  std::vector<std::string> names = {"home", "accessibility"};
  for (const auto& [name, permission] : PermissionPages()) names.push_back(name);
  app->add_option("page", args->page, "which page")
      ->required()
      ->check(CLI::IsMember(names))
      ->type_name("PAGE");
  AddCommonOptions(*app, *args);
  return Command{app, [args] {
                   const auto permission = PermissionPages().find(args->page);
                   if (permission != PermissionPages().end()) {
                     return RunPermissionPage(*args, permission->second);
                   }
                   const ZentuTVDesktopAction action =
                       args->page == "home" ? ZentuTVDesktopActionOpenHomeSettings
                                            : ZentuTVDesktopActionOpenAccessibilitySettings;
                   return RunAction(*args, action, "zentutv open-settings");
                 }};
}

}  // namespace zentutv
