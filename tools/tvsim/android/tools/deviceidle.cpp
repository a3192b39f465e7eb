#include <algorithm>

#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

void ListEntries(ToolRun& run, const char* kind, const std::vector<std::string>& packages) {
  for (const std::string& name : packages) {
    const InstalledPackage* package = run.model().FindPackage(name);
    if (package != nullptr)
      run.Out(std::string(kind) + "," + name + "," + std::to_string(package->app_id) + "\n");
  }
}

// "+PKG" adds to and "-PKG" removes from the user allowlist; system entries stay.
void Change(ToolRun& run, const std::string& argument) {
  auto& user = run.model().deviceidle.user;
  const std::string name = argument.substr(1);
  const auto found = std::find(user.begin(), user.end(), name);
  if (argument[0] == '+') {
    if (run.model().FindPackage(name) == nullptr) {
      run.Out("Unknown package: " + name + "\n");
      return;
    }
    if (found == user.end()) user.push_back(name);
    run.Out("Added: " + name + "\n");
  } else if (found != user.end()) {
    user.erase(found);
    run.Out("Removed: " + name + "\n");
  }
  run.Changed();
}

}  // namespace

int RunDeviceIdle(ToolRun& run, const Args& args) {
  if (args.empty() || args[0] != "whitelist") {
    run.Out(
        "Device idle controller (deviceidle) commands:\n  whitelist\n    Print currently "
        "whitelisted apps.\n  whitelist [package ...]\n    Add (prefix with +) or remove "
        "(prefix with -) packages.\n");
    return 0;
  }
  if (args.size() == 1) {
    const DeviceIdle& idle = run.model().deviceidle;
    ListEntries(run, "system-excidle", idle.system_excidle);
    ListEntries(run, "system", idle.system);
    ListEntries(run, "user", idle.user);
    return 0;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i].size() < 2 || (args[i][0] != '+' && args[i][0] != '-')) {
      run.Out("Package must be prefixed with +, -, or =: " + args[i] + "\n");
      return 255;
    }
    Change(run, args[i]);
  }
  return 0;
}

}  // namespace tvsim
