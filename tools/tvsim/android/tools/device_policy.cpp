#include "tools/tvsim/android/component.h"
#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

std::string Bracketed(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return "[" + text + "]";
}

void AdminBlock(ToolRun& run, const DevicePolicy& policy) {
  const InstalledPackage* admin = run.model().FindPackage(ComponentPackage(policy.admin));
  run.Out("    " + ShortComponent(policy.admin) + ":\n");
  run.Out("      uid=" + (admin != nullptr ? std::to_string(admin->app_id) : std::string("-1")) +
          "\n");
  run.Out(
      "      testOnlyAdmin=false\n      policies:\n        wipe-data\n        reset-password\n");
  run.Out(
      "      passwordQuality=0x0\n      disableCamera=false\n      disableScreenCapture=false\n");
  if (policy.restricts_accessibility) {
    run.Out("      permittedAccessibilityServices=" +
            Bracketed(policy.permitted_accessibility_services) + "\n");
  }
  if (policy.restricts_notification_listeners) {
    run.Out("      permittedNotificationListeners=" +
            Bracketed(policy.permitted_notification_listeners) + "\n");
  }
  if (!policy.user_restrictions.empty()) {
    run.Out("      userRestrictions:\n");
    for (const std::string& restriction : policy.user_restrictions)
      run.Out("        " + restriction + "\n");
  }
}

}  // namespace

int DumpDevicePolicy(ToolRun& run) {
  const Model& model = run.model();
  const DevicePolicy& policy = model.device_policy;
  run.Out("Current Device Policy Manager state:\n");
  run.Out("  Immutable state:\n    mHasFeature=true\n    mIsWatch=false\n");
  if (!policy.admin.empty()) {
    run.Out("  Device Owner: \n    admin=ComponentInfo{" + policy.admin +
            "}\n    name=\n    package=" + ComponentPackage(policy.admin) + "\n    User ID: 0\n\n");
  }
  for (const AndroidUser& user : model.users) {
    run.Out("  Enabled Device Admins (User " + std::to_string(user.id) +
            ", provisioningState: " + (policy.admin.empty() ? "0" : "3") + "):\n");
    if (!policy.admin.empty() && user.id == 0) AdminBlock(run, policy);
    run.Out("\n");
  }
  run.Out("  mPasswordOwner=-1\n");
  return 0;
}

}  // namespace tvsim
