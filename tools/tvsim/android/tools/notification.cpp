#include <algorithm>

#include "tools/tvsim/android/component.h"
#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

constexpr char kListenersKey[] = "enabled_notification_listeners";

bool PolicyPermits(const Model& model, const std::string& component) {
  const DevicePolicy& policy = model.device_policy;
  const auto& permitted = policy.permitted_notification_listeners;
  return !policy.restricts_notification_listeners ||
         std::find(permitted.begin(), permitted.end(), ComponentPackage(component)) !=
             permitted.end();
}

int Usage(ToolRun& run) {
  run.Err(
      "usage: cmd notification SUBCMD [args]\n\nSUBCMDs:\n"
      "  allow_listener COMPONENT [user_id (current user if not specified)]\n"
      "  disallow_listener COMPONENT [user_id (current user if not specified)]\n");
  return 255;
}

}  // namespace

int RunNotification(ToolRun& run, const Args& args) {
  if (args.size() < 2 || (args[0] != "allow_listener" && args[0] != "disallow_listener")) {
    return Usage(run);
  }
  Model& model = run.model();
  const auto component = FullComponent(args[1]);
  if (!component) {
    run.Err("Invalid listener - must be a ComponentName\n");
    return 255;
  }
  int user = model.current_user;
  if (args.size() > 2) {
    auto parsed = ParseUserValue(args[2], model, false);
    if (!parsed) return Usage(run);
    user = *parsed;
  }
  std::vector<std::string> listeners =
      ComponentList(model.Secure(user, kListenersKey).value_or(""));
  listeners.erase(std::remove(listeners.begin(), listeners.end(), *component), listeners.end());
  // A device policy that does not permit the listener makes the grant a silent no-op.
  if (args[0] == "allow_listener" && PolicyPermits(model, *component))
    listeners.push_back(*component);
  model.secure_settings[user][kListenersKey] = JoinComponents(listeners);
  run.Changed();
  return 0;
}

}  // namespace tvsim
