#include "cli/guard_command.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/desktop_edition.h"
#include "cli/exit_status.h"
#include "cli/host_port.h"
#include "cli/json_output.h"
#include "cli/network_options.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "tv/guard_permission_run.h"

namespace zentutv {
namespace {

struct GuardArgs {
  std::string address;
  std::string action;
  std::string permission;
  std::string edition;
  bool json = false;
  std::shared_ptr<NetworkOptions> network;
};

ZentuTVGuardAction ActionCode(const std::string& name) {
  if (name == "enable") return ZentuTVGuardActionEnable;
  return name == "disable" ? ZentuTVGuardActionDisable : ZentuTVGuardActionCheck;
}

ZentuTVGuardPermission PermissionCode(const std::string& name) {
  if (name == "overlay") return ZentuTVGuardPermissionOverlay;
  return name == "usage" ? ZentuTVGuardPermissionUsage : ZentuTVGuardPermissionAccessibility;
}

// A check succeeds with any result; a change only with the state it asked for.
int ExitStatus(ZentuTVGuardAction action,
               const std::optional<ZentuTVGuardPermissionResult>& result) {
  if (!result) return kExitFailed;
  if (action == ZentuTVGuardActionEnable) {
    return result->state == ZentuTVGuardStateOn ? kExitDone : kExitFailed;
  }
  if (action == ZentuTVGuardActionDisable) {
    return result->state == ZentuTVGuardStateOff ? kExitDone : kExitFailed;
  }
  return kExitDone;
}

void Print(bool json, const std::optional<ZentuTVGuardPermissionResult>& result,
           const std::string& message) {
  if (json) {
    nlohmann::json object = {{"message", message}};
    if (result) {
      object = {{"results",
                 {{{"permission", result->permission},
                   {"title", GuardPermissionTitle(result->permission)},
                   {"state", result->state},
                   {"stateLabel", GuardPermissionStateLabel(result->state)},
                   {"message", result->message}}}}};
    }
    std::printf("%s\n", TerminalSafeJSON(object).c_str());
    return;
  }
  if (result) {
    std::printf("%s · %s\n%s\n", std::string(GuardPermissionTitle(result->permission)).c_str(),
                std::string(GuardPermissionStateLabel(result->state)).c_str(),
                result->message.c_str());
  } else {
    std::printf("%s\n", message.c_str());
  }
}

int RunGuard(const GuardArgs& args) {
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  if (!ApplyNetworkOptions(*args.network, "zentutv guard")) return kExitUsage;
  const ZentuTVGuardAction action = ActionCode(args.action);
  const ZentuTVGuardPermission permission = PermissionCode(args.permission);
  const bool json = args.json;
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    WithDesktopEdition(
        host, port, args.edition,
        [host, port, action, permission, json, finish](ZentuTVEdition edition) {
          ZentuTVRunGuardPermission(
              host, port, edition, action, permission, PrintProgress,
              [action, json, finish](std::optional<ZentuTVGuardPermissionResult> result,
                                     std::optional<std::string> message) {
                Print(json, result, message.value_or(""));
                finish(ExitStatus(action, result));
              });
        },
        finish,
        // --json covers the edition lookup's refusals too.
        [json](const std::string& message) { Print(json, std::nullopt, message); });
  });
}

}  // namespace

Command AddGuardCommand(CLI::App& root) {
  auto args = std::make_shared<GuardArgs>();
  CLI::App* app = root.add_subcommand(
      "guard", "check, enable or disable one guard permission of the installed ZentuTV");
  app->add_option("address", args->address, "the TV's address and ADB port")
      ->required()
      ->type_name("HOST:PORT")
      ->check(HostPortValidator());
  app->add_option("action", args->action, "what to do")
      ->required()
      ->check(CLI::IsMember({"check", "enable", "disable"}))
      ->type_name("check|enable|disable");
  app->add_option("permission", args->permission, "which permission")
      ->required()
      ->check(CLI::IsMember({"accessibility", "overlay", "usage"}))
      ->type_name("accessibility|overlay|usage");
  app->add_flag("--json", args->json, "print one JSON object with the result or the message");
  AddDesktopEditionOption(*app, &args->edition);
  args->network = AddNetworkOptions(*app);
  return Command{app, [args] { return RunGuard(*args); }};
}

}  // namespace zentutv
