#include "cli/guard_command.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/desktop_edition.h"
#include "cli/exit_status.h"
#include "cli/guard_results.h"
#include "cli/host_port.h"
#include "cli/json_output.h"
#include "cli/network_options.h"
#include "cli/progress_printer.h"
#include "cli/run_on_main.h"
#include "tv/guard_permission_run.h"

namespace zentutv {
namespace {

// The names on the command line, in permission order.
const std::vector<std::string> kPermissionNames = {
    "accessibility", "notification", "overlay", "usage", "background", "autostart", "recovery"};

struct GuardArgs {
  std::string address;
  std::string action;
  std::string permission;  // empty: all seven
  std::string edition;
  bool json = false;
  std::shared_ptr<NetworkOptions> network;
};

ZentuTVGuardAction ActionCode(const std::string& name) {
  if (name == "enable") return ZentuTVGuardActionEnable;
  return name == "disable" ? ZentuTVGuardActionDisable : ZentuTVGuardActionCheck;
}

ZentuTVGuardPermission PermissionCode(const std::string& name) {
  for (size_t code = 0; code < kPermissionNames.size(); ++code) {
    if (kPermissionNames[code] == name) return static_cast<ZentuTVGuardPermission>(code);
  }
  return ZentuTVGuardPermissionAccessibility;  // the parser allows no other name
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

// Main queue: the results, or the message when there are none.
void Print(bool json, const std::vector<ZentuTVGuardPermissionResult>& results,
           const std::string& message) {
  if (json) {
    nlohmann::json object = {{"message", message}};
    if (!results.empty()) {
      object = {{"results", nlohmann::json::array()}};
      for (const ZentuTVGuardPermissionResult& result : results) {
        object["results"].push_back(GuardResultJSON(result));
      }
    }
    std::printf("%s\n", TerminalSafeJSON(object).c_str());
    return;
  }
  if (results.empty()) {
    std::printf("%s\n", message.c_str());
    return;
  }
  for (const ZentuTVGuardPermissionResult& result : results) {
    std::printf("%s\n%s\n", GuardResultHeading(result).c_str(), result.message.c_str());
  }
}

void RunOne(const std::string& host, int64_t port, ZentuTVEdition edition,
            ZentuTVGuardAction action, ZentuTVGuardPermission permission, bool json,
            std::function<void(int)> finish) {
  ZentuTVRunGuardPermission(
      host, port, edition, action, permission, PrintProgress,
      [action, json, finish](std::optional<ZentuTVGuardPermissionResult> result,
                             std::optional<std::string> message) {
        std::vector<ZentuTVGuardPermissionResult> results;
        if (result) results.push_back(*result);
        Print(json, results, message.value_or(""));
        finish(ExitStatus(action, result));
      });
}

// Every result says what the TV confirmed, so the batch succeeds whenever they came back.
void RunAll(const std::string& host, int64_t port, ZentuTVEdition edition,
            ZentuTVGuardAction action, bool json, std::function<void(int)> finish) {
  ZentuTVRunGuardPermissionBatch(
      host, port, edition, action, PrintProgress,
      [json, finish](std::optional<std::vector<ZentuTVGuardPermissionResult>> results,
                     std::optional<std::string> message) {
        Print(json, results.value_or(std::vector<ZentuTVGuardPermissionResult>()),
              message.value_or(""));
        finish(results ? kExitDone : kExitFailed);
      });
}

int RunGuard(const GuardArgs& args) {
  std::string host;
  int64_t port = 0;
  if (!SplitHostPort(args.address, &host, &port)) return kExitUsage;  // the parser checked it
  if (!ApplyNetworkOptions(*args.network, "zentutv guard")) return kExitUsage;
  const ZentuTVGuardAction action = ActionCode(args.action);
  const std::optional<ZentuTVGuardPermission> permission =
      args.permission.empty()
          ? std::nullopt
          : std::optional<ZentuTVGuardPermission>(PermissionCode(args.permission));
  const bool json = args.json;
  return RunMainLoopUntilFinished([&](std::function<void(int)> finish) {
    WithDesktopEdition(
        host, port, args.edition,
        [host, port, action, permission, json, finish](ZentuTVEdition edition) {
          if (permission) {
            RunOne(host, port, edition, action, *permission, json, finish);
          } else {
            RunAll(host, port, edition, action, json, finish);
          }
        },
        finish,
        // --json covers the edition lookup's refusals too.
        [json](const std::string& message) { Print(json, {}, message); });
  });
}

}  // namespace

Command AddGuardCommand(CLI::App& root) {
  auto args = std::make_shared<GuardArgs>();
  CLI::App* app = root.add_subcommand(
      "guard", "check, enable or disable the guard permissions of the installed ZentuTV");
  app->add_option("address", args->address, "the TV's address and ADB port")
      ->required()
      ->type_name("HOST:PORT")
      ->check(HostPortValidator());
  app->add_option("action", args->action, "what to do")
      ->required()
      ->check(CLI::IsMember({"check", "enable", "disable"}))
      ->type_name("check|enable|disable");
  app->add_option("permission", args->permission, "one permission (default: all seven in order)")
      ->check(CLI::IsMember(kPermissionNames))
      ->type_name("accessibility|notification|overlay|usage|background|autostart|recovery");
  app->add_flag("--json", args->json, "print one JSON object with the results or the message");
  AddDesktopEditionOption(*app, &args->edition);
  args->network = AddNetworkOptions(*app);
  return Command{app, [args] { return RunGuard(*args); }};
}

}  // namespace zentutv
