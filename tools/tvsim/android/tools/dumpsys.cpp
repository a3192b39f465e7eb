#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

constexpr int kDeviceIdleApi = 23;

}  // namespace

int RunDumpsys(ToolRun& run, const Args& args) {
  if (args.empty()) {
    run.Out("Currently running services:\n  activity\n  device_policy\n");
    if (run.api() >= kDeviceIdleApi) run.Out("  deviceidle\n");
    run.Out("  package\n");
    return 0;
  }
  const Args rest(args.begin() + 1, args.end());
  const std::string& service = args[0];
  if (service == "package") return DumpPackage(run, rest);
  if (service == "activity") return DumpActivity(run, rest);
  if (service == "device_policy") return DumpDevicePolicy(run);
  if (service == "deviceidle" && run.api() >= kDeviceIdleApi) return RunDeviceIdle(run, rest);
  run.Err("Can't find service: " + service + "\n");
  return 0;
}

}  // namespace tvsim
