#include "cli/desktop_action_commands.h"

#include <cstdio>
#include <memory>
#include <string>

#include "cli/desktop_edition.h"
#include "cli/exit_status.h"
#include "cli/host_port.h"
#include "cli/network_options.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "tv/desktop_action.h"

namespace zentutv {
namespace {

struct ActionArgs {
  std::string address;
  std::string page;  // open-settings only
  std::string edition;
  std::shared_ptr<NetworkOptions> network;
};

int RunAction(const ActionArgs& args, ZentuTVDesktopAction action, const char* path) {
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  // The proof behind set home may read the live catalogs.
  if (!ApplyNetworkOptions(*args.network, path)) return kExitUsage;
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    WithDesktopEdition(
        host, port, args.edition,
        [host, port, action, finish](ZentuTVEdition edition) {
          ZentuTVPerformDesktopAction(host, port, action, edition, PrintProgress,
                                      [finish](bool success, const std::string& message) {
                                        std::printf("%s\n", message.c_str());
                                        finish(success ? kExitDone : kExitFailed);
                                      });
        },
        finish);
  });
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
      root, "open-settings", "open the TV's default-home or accessibility settings page", *args);
  app->add_option("page", args->page, "which page")
      ->required()
      ->check(CLI::IsMember({"home", "accessibility"}))
      ->type_name("home|accessibility");
  AddCommonOptions(*app, *args);
  return Command{app, [args] {
                   const ZentuTVDesktopAction action =
                       args->page == "home" ? ZentuTVDesktopActionOpenHomeSettings
                                            : ZentuTVDesktopActionOpenAccessibilitySettings;
                   return RunAction(*args, action, "zentutv open-settings");
                 }};
}

}  // namespace zentutv
