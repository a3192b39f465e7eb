#pragma once

// The simulated TV's Android state: what its tools read and change. It lives as JSON in the
// TV's root (kModelPath) and is read and written only under the model lock (model_store.h).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/tvsim/android/json_fields.h"

namespace tvsim {

struct AndroidUser {
  int id = 0;
  std::string name = "Owner";
  std::string flags = "13";  // UserInfo flags in hex, as "pm list users" prints them
  bool running = true;
};

struct InstalledPackage {
  std::string name;
  int64_t version_code = 1;
  std::string version_name = "1.0";
  int min_sdk = 1;
  int target_sdk = 1;
  std::vector<std::string> abis;  // native code the APK carries; empty for pure Java
  std::string signer = "tvsim";   // stands for the signing certificate
  bool system = false;
  bool updated_system = false;  // a system app with an update on top (two versionCode lines)
  int app_id = 0;
  int home_priority = 0;                     // a fallback home ranks below every regular home
  std::vector<int> users;                    // users it is installed for
  std::vector<std::string> apks;             // base.apk first, then split APKs, as TV paths
  std::vector<std::string> home_activities;  // full component names
  std::vector<std::string> activities;       // exported activities other than homes
  std::vector<std::string> accessibility_services;
  std::vector<std::string> notification_listeners;
  bool accessibility_binds = true;  // false: enabled services never come up
  std::map<int, std::vector<std::string>> granted_permissions;  // per user

  std::string base_apk() const { return apks.empty() ? std::string() : apks.front(); }
};

struct DevicePolicy {
  std::string admin;  // active device admin component, empty for none
  bool restricts_accessibility = false;
  std::vector<std::string> permitted_accessibility_services;
  bool restricts_notification_listeners = false;
  std::vector<std::string> permitted_notification_listeners;
  std::vector<std::string> user_restrictions;  // e.g. "no_install_apps"
};

struct DeviceIdle {
  std::vector<std::string> system_excidle;
  std::vector<std::string> system;
  std::vector<std::string> user;
};

struct Model {
  int api_level = 34;
  std::string release = "14";
  std::string model = "SimTV";
  std::map<std::string, std::string> properties;  // getprop values; win over the derived ones
  std::vector<std::string> abilist;
  std::string abi;
  std::string abi2;
  int64_t mem_total_kb = 2097152;
  int64_t storage_free_bytes = int64_t{8} << 30;
  bool has_sha256sum = true;
  bool restricted_settings = false;  // sideloaded apps get ACCESS_RESTRICTED_SETTINGS denied
  std::vector<std::string> missing_cmd_services;  // "cmd NAME" answers it cannot find NAME
  std::vector<AndroidUser> users{AndroidUser{}};
  int current_user = 0;
  std::vector<InstalledPackage> packages;
  std::map<int, std::string> preferred_home;  // per user, full component
  // Per user, the home role's holder where it is not the resolved home's package ("" for
  // none), as after a role change the resolver has not followed yet. Changing the home or
  // removing the package ends it.
  std::map<int, std::string> home_role_holders;
  std::map<int, std::map<std::string, std::string>> secure_settings;  // per user
  std::map<int, std::map<std::string, std::string>> system_settings;  // per user
  std::map<std::string, std::string> global_settings;
  // user → package → op → mode, and uid → op → mode
  std::map<int, std::map<std::string, std::map<std::string, std::string>>> app_ops;
  std::map<int, std::map<std::string, std::string>> uid_app_ops;
  // Ops a vendor added to the app-op service ("APP_AUTO_START", "AUTO_START"), each with the
  // mode a package has until one is set; none on a stock TV.
  std::map<std::string, std::string> vendor_app_ops;
  DeviceIdle deviceidle;
  DevicePolicy device_policy;
  std::string resumed_activity;  // full component in front for the current user
  std::map<std::string, std::string> settings_activities;  // intent action → component

  InstalledPackage* FindPackage(const std::string& name);
  const InstalledPackage* FindPackage(const std::string& name) const;
  const AndroidUser* FindUser(int id) const;
  bool InstalledFor(const InstalledPackage& package, int user) const;
  // Secure setting of a user, none when unset.
  std::optional<std::string> Secure(int user, const std::string& key) const;
  // A fresh application id above every one in use.
  int NextAppId() const;
};

inline int UidOf(int user, int app_id) {
  return user * 100000 + app_id;
}

// On a TV with restricted settings (API 33 and up), an app that was not installed from a
// store may not use restricted settings until the owner allows it: the installer denies
// ACCESS_RESTRICTED_SETTINGS for each of its users.
void RestrictSideloadedApp(Model* model, const InstalledPackage& package);

// None and an error naming the first bad member when `json` is not a model.
std::optional<Model> ModelFromJson(const Json& json, std::string* error);
Json ModelToJson(const Model& model);

}  // namespace tvsim
