#include "tools/tvsim/android/tools/package_removal.h"

#include <algorithm>
#include <system_error>

#include "tools/tvsim/android/apk_paths.h"
#include "tools/tvsim/android/component.h"
#include "tools/tvsim/android/tools/accessibility.h"
#include "tools/tvsim/android/tools/home.h"
#include "tools/tvsim/android/tools/tool_run.h"

namespace tvsim {
namespace {

void DropFromSetting(Model* model, int user, const char* key, const std::string& package) {
  auto value = model->Secure(user, key);
  if (!value) return;
  std::vector<std::string> kept;
  for (const std::string& component : ComponentList(*value)) {
    if (ComponentPackage(component) != package) kept.push_back(component);
  }
  model->secure_settings[user][key] = JoinComponents(kept);
}

void Erase(std::vector<std::string>* list, const std::string& value) {
  list->erase(std::remove(list->begin(), list->end(), value), list->end());
}

void ForgetForUser(Model* model, const InstalledPackage& package, int user) {
  DropFromSetting(model, user, "enabled_accessibility_services", package.name);
  DropFromSetting(model, user, "enabled_notification_listeners", package.name);
  SyncAccessibilityEnabled(model, user);
  model->app_ops[user].erase(package.name);
  model->uid_app_ops.erase(UidOf(user, package.app_id));
  auto preferred = model->preferred_home.find(user);
  if (preferred != model->preferred_home.end() &&
      ComponentPackage(preferred->second) == package.name) {
    model->preferred_home.erase(preferred);
  }
  auto holder = model->home_role_holders.find(user);
  if (holder != model->home_role_holders.end() && holder->second == package.name) {
    model->home_role_holders.erase(holder);
  }
}

}  // namespace

void DeleteInstalledApk(const std::string& apk_path) {
  const std::string directory = InstalledApkDirectory(apk_path);
  if (directory.rfind("/data/app/", 0) != 0 || directory.find("..") != std::string::npos) return;
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

void RemovePackageForUsers(Model* model, const std::string& name, const std::vector<int>& users) {
  InstalledPackage* package = model->FindPackage(name);
  if (package == nullptr) return;
  for (int user : users) {
    ForgetForUser(model, *package, user);
    package->users.erase(std::remove(package->users.begin(), package->users.end(), user),
                         package->users.end());
  }
  const std::string resumed_package = ComponentPackage(model->resumed_activity);
  if (resumed_package == name && !model->InstalledFor(*package, model->current_user)) {
    model->resumed_activity = ResolveHome(*model, model->current_user).value_or("");
  }
  if (!package->users.empty() || package->system) return;
  for (const std::string& apk : package->apks) DeleteInstalledApk(apk);
  Erase(&model->deviceidle.user, name);
  model->packages.erase(model->packages.begin() + (package - model->packages.data()));
}

}  // namespace tvsim
