#include "tools/tvsim/android/component.h"
#include "tools/tvsim/android/tools/accessibility.h"
#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

constexpr int kResumedLineApi = 29;  // the display-wide "ResumedActivity:" line

std::string Record(const std::string& kind, int user, const std::string& component,
                   const std::string& suffix) {
  return kind + "{" + HashId(kind + component) + " u" + std::to_string(user) + " " +
         ShortComponent(component) + suffix + "}";
}

// A "dumpsys activity services" argument names a component exactly or part of one.
bool Selected(const std::string& service, const std::string& filter) {
  if (filter.empty()) return true;
  if (auto component = FullComponent(filter)) return *component == service;
  return service.find(filter) != std::string::npos;
}

void ServiceRecord(ToolRun& run, const std::string& service, int user) {
  const std::string package = ComponentPackage(service);
  const InstalledPackage* installed = run.model().FindPackage(package);
  const int uid = UidOf(user, installed != nullptr ? installed->app_id : 0);
  const std::string intent = "intent={act=android.accessibilityservice.AccessibilityService cmp=" +
                             ShortComponent(service) + "}";
  run.Out("  * " + Record("ServiceRecord", user, service, "") + "\n");
  run.Out("    " + intent + "\n");
  run.Out("    packageName=" + package + "\n    processName=" + package + "\n");
  run.Out("    permission=android.permission.BIND_ACCESSIBILITY_SERVICE\n");
  run.Out("    app=ProcessRecord{" + HashId("proc" + package) + " " +
          std::to_string(2000 + uid % 1000) + ":" + package + "/u" + std::to_string(user) + "a" +
          std::to_string(uid % 100000 - 10000) + "}\n");
  run.Out("    createTime=-1h2m3s4ms startingBgTimeout=--\n");
  run.Out("    Bindings:\n");
  run.Out("    * IntentBindRecord{" + HashId("bind" + service) + " CREATE}:\n");
  run.Out("      " + intent + "\n");
  run.Out("      binder=android.os.BinderProxy@" + HashId("binder" + service) + "\n");
  run.Out("      requested=true received=true hasBound=true doRebind=false\n");
  run.Out("      * Client AppBindRecord{" + HashId("client" + service) + " ProcessRecord{" +
          HashId("system") + " 1020:system/1000}}\n");
  run.Out("    All Connections:\n");
  run.Out("      ConnectionRecord{" + HashId("conn" + service) + " u" + std::to_string(user) +
          " CR FGS " + ShortComponent(service) + ":@" + HashId("at" + service) + "}\n");
}

int Services(ToolRun& run, const Args& args) {
  const std::string filter = args.size() > 1 ? args[1] : "";
  const int user = run.model().current_user;
  run.Out("ACTIVITY MANAGER SERVICES (dumpsys activity services)\n");
  std::vector<std::string> shown;
  for (const std::string& service : BoundAccessibilityServices(run.model())) {
    if (Selected(service, filter)) shown.push_back(service);
  }
  if (shown.empty()) {
    run.Out("  (nothing)\n");
    return 0;
  }
  run.Out("  User " + std::to_string(user) + " active services:\n");
  for (const std::string& service : shown) ServiceRecord(run, service, user);
  return 0;
}

int Activities(ToolRun& run) {
  const Model& model = run.model();
  run.Out("ACTIVITY MANAGER ACTIVITIES (dumpsys activity activities)\n");
  run.Out("Display #0 (activities from top to bottom):\n");
  if (model.resumed_activity.empty()) return 0;
  const int user = model.current_user;
  const std::string record = Record("ActivityRecord", user, model.resumed_activity, " t12");
  run.Out("  * Task{" + HashId("task") +
          " #12 type=standard A=" + ComponentPackage(model.resumed_activity) +
          " U=" + std::to_string(user) + " visible=true sz=1}\n");
  run.Out("    * Hist #0: " + record + "\n");
  run.Out("      packageName=" + ComponentPackage(model.resumed_activity) + "\n");
  run.Out("    mResumedActivity: " + record + "\n");
  if (run.api() >= kResumedLineApi) run.Out("\n  ResumedActivity: " + record + "\n");
  return 0;
}

}  // namespace

int DumpActivity(ToolRun& run, const Args& args) {
  if (!args.empty() && args[0] == "services") return Services(run, args);
  if (!args.empty() && args[0] == "activities") return Activities(run);
  run.Out("ACTIVITY MANAGER " + (args.empty() ? std::string("STATE") : args[0]) + "\n");
  return 0;
}

}  // namespace tvsim
