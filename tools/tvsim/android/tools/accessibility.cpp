/*
 * Works out which accessibility services would be running, from the settings, packages and device
 * policy in the model. RunnableServices applies the per-service checks; one caller adds the master
 * switch on top, the other derives that switch from the result.
 */
#include "tools/tvsim/android/tools/accessibility.h"

#include <algorithm>

#include "tools/tvsim/android/component.h"
#include "tools/tvsim/android/tools/tool_run.h"

namespace tvsim {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool PolicyPermits(const Model& model, const InstalledPackage& package) {
  const DevicePolicy& policy = model.device_policy;
  // System packages pass even under a restriction; others must be on the list by package name.
  return !policy.restricts_accessibility || package.system ||
         Contains(policy.permitted_accessibility_services, package.name);
}

// Enabled services the system can run for `user`, before the master switch is considered.
std::vector<std::string> RunnableServices(const Model& model, int user) {
  std::vector<std::string> runnable;
  const auto enabled = model.Secure(user, "enabled_accessibility_services");
  if (!enabled) return runnable;
  for (const std::string& service : ComponentList(*enabled)) {
    const InstalledPackage* package = model.FindPackage(ComponentPackage(service));
    // An enabled entry is dropped silently unless its package exists, is installed for this user,
    // can bind, declares that exact component and passes the policy.
    if (package == nullptr || !model.InstalledFor(*package, user) ||
        !package->accessibility_binds || !Contains(package->accessibility_services, service) ||
        !PolicyPermits(model, *package)) {
      continue;
    }
    runnable.push_back(service);
  }
  return runnable;
}

}  // namespace

std::vector<std::string> BoundAccessibilityServices(const Model& model) {
  const int user = model.current_user;
  // A setting that was never written counts as off.
  if (model.Secure(user, "accessibility_enabled").value_or("0") != "1") return {};
  return RunnableServices(model, user);
}

void SyncAccessibilityEnabled(Model* model, int user) {
  // Below API 26 the switch keeps whatever value was written; from 26 on it follows the runnable
  // services.
  if (model->api_level < 26) return;
  const bool runnable = !RunnableServices(*model, user).empty();
  model->secure_settings[user]["accessibility_enabled"] = std::string(1, runnable ? '1' : '0');
}

}  // namespace tvsim
