/*
 * Builds the starting Model of a simulated TV from a table of API levels. ProfileModel finds the
 * row named in the options, and BuildModel fills in properties, ABIs, packages, users and settings
 * screens through helpers that each branch on the API level. The helpers write into one shared
 * Model, and AddPackages has to run before SetUsers, which stamps user ids onto the packages
 * already listed. Apart from the random serial, the same options give the same model.
 */
#include "tools/tvsim/android/profiles.h"

#include <array>
#include <cstdint>

#include "platform/bytes.h"
#include "platform/random.h"
#include "tools/tvsim/android/android_tv.h"
#include "tools/tvsim/android/component.h"

namespace tvsim {
namespace {

struct Profile {
  const char* name;
  int api;
  const char* release;
  int64_t mem_total_kb;
};

// ProfileModel searches these rows by name, and ProfileNames returns them in this order. Memory is
// in kB: 1048576 is 1 GiB and 4194304 is 4 GiB.
constexpr Profile kProfiles[] = {
    {"api16", 16, "4.1.2", 1048576}, {"api19", 19, "4.4.2", 1048576},
    {"api22", 22, "5.1.1", 1572864}, {"api25", 25, "7.1.2", 1572864},
    {"api28", 28, "9", 2097152},     {"api29", 29, "10", 2097152},
    {"api30", 30, "11", 2097152},    {"api33", 33, "13", 3145728},
    {"api34", 34, "14", 3145728},    {"api35", 35, "15", 4194304},
};

// The version name is just the version code in decimal, and the APK path comes from the name:
// "android" gives /system/app/android/android.apk. The users list is not filled here; SetUsers
// does that later.
InstalledPackage SystemPackage(const std::string& name, int app_id, int64_t version_code) {
  InstalledPackage package;
  package.name = name;
  package.system = true;
  package.app_id = app_id;
  package.version_code = version_code;
  package.version_name = std::to_string(version_code);
  package.signer = "platform";
  package.apks = {"/system/app/" + name + "/" + name + ".apk"};
  return package;
}

// TV boxes of the 4.x era ran the phone launcher and settings; Android TV brought Leanback
// and later the TV launcher.
std::string LauncherPackage(int api) {
  if (api < 21) return "com.android.launcher";
  if (api < 26) return "com.google.android.leanbacklauncher";
  return "com.google.android.tvlauncher";
}

// Gives the full package/class component. API 25, for example, yields
// com.google.android.leanbacklauncher/com.google.android.leanbacklauncher.MainActivity. The
// launcher's home activity, each user's preferred home and the resumed activity all come from
// here, so they agree in a new model.
std::string LauncherHome(int api) {
  return api < 21 ? "com.android.launcher/com.android.launcher2.Launcher"
                  : LauncherPackage(api) + "/" + LauncherPackage(api) + ".MainActivity";
}

std::string SettingsPackage(int api) {
  return api < 21 ? "com.android.settings" : "com.android.tv.settings";
}

void AddSettingsActivities(int api, Model* model) {
  // The package name stands on both sides of the slash, so appending a suffix that starts with a
  // dot completes a fully qualified class name.
  const std::string settings = SettingsPackage(api) + "/" + SettingsPackage(api);
  auto& activities = model->settings_activities;
  if (api < 21) {
    activities["android.settings.ACCESSIBILITY_SETTINGS"] =
        settings + ".Settings$AccessibilitySettingsActivity";
    activities["android.settings.APPLICATION_DETAILS_SETTINGS"] =
        settings + ".applications.InstalledAppDetails";
    return;
  }
  activities["android.settings.ACCESSIBILITY_SETTINGS"] =
      settings + ".accessibility.AccessibilityActivity";
  activities["android.settings.APPLICATION_DETAILS_SETTINGS"] =
      settings + ".device.apps.AppManagementActivity";
  // APIs 21 to 25 stop at the two screens above; the special access screens are registered from 26
  // on.
  if (api >= 26) {
    const std::string special = settings + ".device.apps.specialaccess.";
    activities["android.settings.USAGE_ACCESS_SETTINGS"] = special + "UsageAccessActivity";
    activities["android.settings.action.MANAGE_OVERLAY_PERMISSION"] =
        special + "SystemAlertWindowActivity";
    activities["android.settings.ACTION_NOTIFICATION_LISTENER_SETTINGS"] =
        special + "NotificationAccessActivity";
  }
}

void AddPackages(int api, Model* model) {
  // The framework, the settings provider and the settings app share app id 1000, so an app id does
  // not identify a single package in this list.
  model->packages.push_back(SystemPackage("android", 1000, api));
  model->packages.push_back(SystemPackage("com.android.providers.settings", 1000, api));
  InstalledPackage settings = SystemPackage(SettingsPackage(api), 1000, api);
  if (api >= 24) {
    // The settings app's fallback home only serves while nothing else can be home.
    settings.home_activities = {settings.name + "/" + settings.name + ".FallbackHome"};
    settings.home_priority = -1000;
  }
  model->packages.push_back(settings);
  model->packages.push_back(SystemPackage("com.android.providers.downloads", 10010, api));
  // The launcher's version code follows the API level, for example 1028 on API 28.
  InstalledPackage launcher = SystemPackage(LauncherPackage(api), 10011, 1000 + api);
  launcher.home_activities = {LauncherHome(api)};
  model->packages.push_back(launcher);
  if (api >= 21)
    model->packages.push_back(SystemPackage("com.google.android.gms", 10012, 230000000));
}

void SetUsers(int api, bool multi_user, Model* model) {
  model->users = {AndroidUser{0, "Owner", api >= 24 ? "c13" : "13", true}};
  if (multi_user) model->users.push_back(AndroidUser{10, "Family", api >= 24 ? "410" : "10", true});
  // Every package in the list at this point is installed for every user. A package added after
  // this call would have no users.
  for (InstalledPackage& package : model->packages) {
    for (const AndroidUser& user : model->users) package.users.push_back(user.id);
  }
  for (const AndroidUser& user : model->users) {
    model->preferred_home[user.id] = LauncherHome(api);
    model->secure_settings[user.id]["accessibility_enabled"] = "0";
  }
}

void SetABIs(int api, Model* model) {
  // Below API 21 there is no ABI list, just the abi and abi2 pair. APIs 21 to 27 fill both forms,
  // and from 28 the list starts with the 64-bit ABI and abi2 is not set.
  if (api < 21) {
    model->abi = "armeabi-v7a";
    model->abi2 = "armeabi";
  } else if (api < 28) {
    model->abilist = {"armeabi-v7a", "armeabi"};
    model->abi = "armeabi-v7a";
    model->abi2 = "armeabi";
  } else {
    model->abilist = {"arm64-v8a", "armeabi-v7a", "armeabi"};
    model->abi = "arm64-v8a";
  }
}

void RestrictDevicePolicy(Model* model) {
  DevicePolicy& policy = model->device_policy;
  policy.admin = "com.tvsim.mdm/com.tvsim.mdm.AdminReceiver";
  policy.restricts_accessibility = true;
  // The permitted lists hold package names, not package/class components; the accessibility check
  // compares them with the package's name.
  policy.permitted_accessibility_services = {"com.tvsim.mdm"};
  policy.restricts_notification_listeners = true;
  policy.permitted_notification_listeners = {"com.tvsim.mdm"};
  policy.user_restrictions = {"no_config_accessibility"};
}

// Each new TV gets a serial of its own, so two TVs of one profile announce distinct names.
// Upper-case letters and digits only, as Android serials are; the API level stays readable.
std::string NewSerial(int api) {
  std::array<uint8_t, 4> id{};
  std::string serial = "TVSIM" + std::to_string(api);
  // Four random bytes become eight hex digits after the prefix, so API 28 gives TVSIM28 and eight
  // more characters. If no random bytes can be had, eight zeros keep the length the same.
  if (!zentutv::RandomBytes(id)) return serial + "00000000";
  // Letters from 'a' up are shifted to upper case, so 'b' becomes 'B'; digits sort below 'a' and
  // pass unchanged.
  for (char c : zentutv::HexEncode(id)) serial += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  return serial;
}

Model BuildModel(const Profile& profile, const AndroidOptions& options) {
  Model model;
  model.api_level = profile.api;
  model.release = profile.release;
  model.model = std::string("SimTV A") + std::to_string(profile.api);
  model.properties = {{"ro.product.manufacturer", "TVSim"},
                      {"ro.product.brand", "tvsim"},
                      {"ro.product.name", "simtv_a" + std::to_string(profile.api)},
                      {"ro.product.device", "simtv"},
                      {"ro.build.characteristics", "tv"},
                      {"ro.serialno", NewSerial(profile.api)}};
  SetABIs(profile.api, &model);
  model.mem_total_kb = profile.mem_total_kb;
  // sha256sum arrived with toybox's digest commands in Android 8.
  model.has_sha256sum = profile.api >= 26 && !options.no_sha256sum;
  model.restricted_settings = options.restricted_settings;
  model.missing_cmd_services = options.missing_cmd_services;
  AddPackages(profile.api, &model);
  SetUsers(profile.api, options.multi_user, &model);
  AddSettingsActivities(profile.api, &model);
  // Both names are also in the package list, since AddPackages adds the second one from API 21 on.
  if (profile.api >= 23) {
    model.deviceidle.system_excidle = {"com.android.providers.downloads"};
    model.deviceidle.system = {"com.google.android.gms"};
  }
  if (options.device_policy_restricted) RestrictDevicePolicy(&model);
  model.resumed_activity = LauncherHome(profile.api);
  return model;
}

}  // namespace

const std::vector<std::string>& ProfileNames() {
  // Built once on first use and kept for the life of the program, so callers may hold on to the
  // reference.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const Profile& profile : kProfiles) all.emplace_back(profile.name);
    return all;
  }();
  return names;
}

std::optional<Model> ProfileModel(const AndroidOptions& options) {
  for (const Profile& profile : kProfiles) {
    // The name must match exactly, including case; no nearest API level is chosen.
    if (options.profile == profile.name) return BuildModel(profile, options);
  }
  return {};
}

}  // namespace tvsim
