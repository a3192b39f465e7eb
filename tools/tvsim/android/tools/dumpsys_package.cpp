#include "tools/tvsim/android/apk_paths.h"
#include "tools/tvsim/android/component.h"
#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

constexpr int kMinSdkShownApi = 24;
constexpr int kRuntimePermissionsApi = 23;

void ResolverTable(ToolRun& run, const char* title, const char* action,
                   const std::vector<std::string>& components, const char* category) {
  if (components.empty()) return;
  run.Out(std::string(title) + ":\n  Non-Data Actions:\n      " + action + ":\n");
  for (const std::string& component : components) {
    run.Out("        " + HashId(component) + " " + ShortComponent(component) + " filter " +
            HashId(component + action) + "\n          Action: \"" + action + "\"\n");
    if (category != nullptr) {
      run.Out(std::string("          Category: \"") + category +
              "\"\n          Category: \"android.intent.category.DEFAULT\"\n");
    }
  }
  run.Out("\n");
}

std::string VersionLine(ToolRun& run, int64_t version_code, const InstalledPackage& package) {
  std::string line = "    versionCode=" + std::to_string(version_code);
  if (run.api() >= kMinSdkShownApi) line += " minSdk=" + std::to_string(package.min_sdk);
  return line + " targetSdk=" + std::to_string(package.target_sdk) + "\n";
}

void UserBlock(ToolRun& run, const InstalledPackage& package, const AndroidUser& user) {
  const bool installed = run.model().InstalledFor(package, user.id);
  run.Out("    User " + std::to_string(user.id) +
          ": ceDataInode=" + (installed ? std::to_string(4096 + package.app_id) : "0") +
          " installed=" + (installed ? "true" : "false") +
          " hidden=false suspended=false stopped=false notLaunched=false enabled=0 instant=false"
          " virtual=false\n");
  auto granted = package.granted_permissions.find(user.id);
  if (run.api() < kRuntimePermissionsApi || granted == package.granted_permissions.end() ||
      granted->second.empty()) {
    return;
  }
  run.Out("      runtime permissions:\n");
  for (const std::string& permission : granted->second)
    run.Out("        " + permission + ": granted=true\n");
}

void PackageBlock(ToolRun& run, const InstalledPackage& package) {
  const std::string hash = HashId(package.name);
  const std::string code_path = ApkCodePath(package.base_apk());
  const std::string flags = package.system ? "[ SYSTEM HAS_CODE ALLOW_CLEAR_USER_DATA ]"
                                           : "[ HAS_CODE ALLOW_CLEAR_USER_DATA ALLOW_BACKUP ]";
  run.Out("  Package [" + package.name + "] (" + hash + "):\n");
  run.Out("    userId=" + std::to_string(package.app_id) + "\n");
  run.Out("    pkg=Package{" + hash + " " + package.name + "}\n");
  run.Out("    codePath=" + code_path + "\n    resourcePath=" + code_path + "\n");
  run.Out(
      "    primaryCpuAbi=" + (package.abis.empty() ? std::string("null") : package.abis.front()) +
      "\n    secondaryCpuAbi=null\n");
  run.Out(VersionLine(run, package.version_code, package));
  run.Out("    versionName=" + package.version_name + "\n");
  run.Out("    splits=[base]\n    apkSigningVersion=2\n");
  run.Out("    flags=" + flags + "\n");
  run.Out(
      "    timeStamp=2024-03-01 12:00:00\n    firstInstallTime=2024-03-01 12:00:01\n"
      "    lastUpdateTime=2024-03-01 12:00:01\n    installerPackageName=null\n");
  run.Out("    signatures=PackageSignatures{" + HashId(hash) + " version:2, signatures:[" +
          HashId(package.signer) + "], past signatures:[]}\n");
  run.Out("    installPermissionsFixed=true\n    pkgFlags=" + flags + "\n");
  run.Out("    install permissions:\n      android.permission.INTERNET: granted=true\n");
  for (const AndroidUser& user : run.model().users) UserBlock(run, package, user);
}

// An updated system app also keeps its factory version, listed apart.
void HiddenSystemBlock(ToolRun& run, const InstalledPackage& package) {
  const std::string hash = HashId("system:" + package.name);
  run.Out("\nHidden system packages:\n");
  run.Out("  Package [" + package.name + "] (" + hash + "):\n");
  run.Out("    userId=" + std::to_string(package.app_id) + "\n");
  run.Out("    pkg=Package{" + hash + " " + package.name + "}\n");
  run.Out("    codePath=/system/app/" + package.name + "\n");
  run.Out(VersionLine(run, 1, package));
  run.Out("    versionName=1.0\n");
}

}  // namespace

int DumpPackage(ToolRun& run, const Args& args) {
  if (args.empty()) {
    run.Out("Packages:\n");
    for (const InstalledPackage& package : run.model().packages) PackageBlock(run, package);
    return 0;
  }
  const InstalledPackage* package = run.model().FindPackage(args[0]);
  if (package == nullptr) return 0;
  ResolverTable(run, "Activity Resolver Table", "android.intent.action.MAIN",
                package->home_activities, "android.intent.category.HOME");
  ResolverTable(run, "Service Resolver Table", "android.accessibilityservice.AccessibilityService",
                package->accessibility_services, nullptr);
  run.Out("Packages:\n");
  PackageBlock(run, *package);
  if (package->updated_system) HiddenSystemBlock(run, *package);
  return 0;
}

}  // namespace tvsim
