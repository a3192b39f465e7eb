#include <algorithm>

#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

constexpr int kNotificationShellApi = 26;
constexpr int kRoleApi = 29;
constexpr int kSettingsShellApi = 26;

int ServiceNotFound(ToolRun& run, const std::string& service) {
  run.Err("cmd: Can't find service: " + service + "\n");
  return 20;
}

}  // namespace

int RunCmd(ToolRun& run, const Args& args) {
  if (args.empty()) {
    run.Err("cmd: No service specified; use -l to list all services\n");
    return 20;
  }
  const std::string& service = args[0];
  const Args rest(args.begin() + 1, args.end());
  const std::vector<std::string>& missing = run.model().missing_cmd_services;
  if (std::find(missing.begin(), missing.end(), service) != missing.end()) {
    return ServiceNotFound(run, service);
  }
  if (service == "package") return RunPackageManager(run, rest, true);
  if (service == "activity") return RunActivityManager(run, rest, true);
  if (service == "appops") return RunAppOps(run, rest);
  if (service == "deviceidle") return RunDeviceIdle(run, rest);
  if (service == "notification") {
    if (run.api() >= kNotificationShellApi) return RunNotification(run, rest);
    return 255;  // the service exists but takes no shell commands yet
  }
  if (service == "role" && run.api() >= kRoleApi) return RunRole(run, rest);
  if (service == "settings" && run.api() >= kSettingsShellApi) return RunSettings(run, rest);
  return ServiceNotFound(run, service);
}

}  // namespace tvsim
