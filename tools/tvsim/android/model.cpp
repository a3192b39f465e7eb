#include "tools/tvsim/android/model.h"

#include <algorithm>
#include <charconv>

#include "tools/tvsim/android/component.h"

namespace tvsim {
namespace {

std::optional<int> IntKey(const std::string& key) {
  int value = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
  if (ec != std::errc() || end != key.data() + key.size()) return {};
  return value;
}

// Components may be written in the short form; the model keeps the full one.
bool NormalizeComponents(std::vector<std::string>* components, JsonFields* fields,
                         const char* key) {
  for (std::string& component : *components) {
    auto full = FullComponent(component);
    if (!full) {
      fields->Fail(std::string(key) + " holds a bad component: " + component);
      return false;
    }
    component = *full;
  }
  return true;
}

void ReadUser(const Json& json, AndroidUser* user, JsonFields* parent) {
  JsonFields fields(json, "user");
  fields.Int("id", &user->id);
  fields.String("name", &user->name);
  fields.String("flags", &user->flags);
  fields.Bool("running", &user->running);
  if (!fields.ok()) parent->Fail(fields.error());
}

void ReadPermissions(const Json* json, InstalledPackage* package, JsonFields* fields) {
  if (json == nullptr) return;
  for (auto it = json->begin(); it != json->end(); ++it) {
    auto user = IntKey(it.key());
    JsonFields inner(*json, "granted_permissions");
    std::vector<std::string> names;
    inner.StringList(it.key().c_str(), &names);
    if (!user || !inner.ok()) return fields->Fail("granted_permissions must map users to lists");
    package->granted_permissions[*user] = names;
  }
}

void ReadPackage(const Json& json, InstalledPackage* package, JsonFields* parent) {
  JsonFields fields(json, "package");
  fields.String("name", &package->name);
  fields.Int("version_code", &package->version_code);
  fields.String("version_name", &package->version_name);
  fields.Int("min_sdk", &package->min_sdk);
  fields.Int("target_sdk", &package->target_sdk);
  fields.StringList("abis", &package->abis);
  fields.String("signer", &package->signer);
  fields.Bool("system", &package->system);
  fields.Bool("updated_system", &package->updated_system);
  fields.Int("app_id", &package->app_id);
  fields.Int("home_priority", &package->home_priority);
  fields.IntList("users", &package->users);
  fields.StringList("apks", &package->apks);
  fields.StringList("home_activities", &package->home_activities);
  fields.StringList("activities", &package->activities);
  fields.StringList("accessibility_services", &package->accessibility_services);
  fields.StringList("notification_listeners", &package->notification_listeners);
  fields.Bool("accessibility_binds", &package->accessibility_binds);
  ReadPermissions(fields.Object("granted_permissions"), package, &fields);
  NormalizeComponents(&package->home_activities, &fields, "home_activities");
  NormalizeComponents(&package->activities, &fields, "activities");
  NormalizeComponents(&package->accessibility_services, &fields, "accessibility_services");
  NormalizeComponents(&package->notification_listeners, &fields, "notification_listeners");
  if (fields.ok() && package->name.empty()) fields.Fail("a package needs a name");
  if (!fields.ok()) parent->Fail(fields.error());
}

// {"0": {...}, "10": {...}}: per-user objects.
template <typename Value, typename ReadValue>
void ReadPerUser(const Json* json, const char* key, std::map<int, Value>* out, JsonFields* fields,
                 ReadValue read_value) {
  if (json == nullptr) return;
  for (auto it = json->begin(); it != json->end(); ++it) {
    auto user = IntKey(it.key());
    if (!user) return fields->Fail(std::string(key) + " must be keyed by user id");
    if (!read_value(it.value(), &(*out)[*user])) {
      return fields->Fail(std::string(key) + " has a bad entry for user " + it.key());
    }
  }
}

bool ReadStringMap(const Json& json, std::map<std::string, std::string>* out) {
  if (!json.is_object()) return false;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!it->is_string()) return false;
    (*out)[it.key()] = it->get_ref<const std::string&>();
  }
  return true;
}

bool ReadPackageOps(const Json& json,
                    std::map<std::string, std::map<std::string, std::string>>* out) {
  if (!json.is_object()) return false;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!ReadStringMap(it.value(), &(*out)[it.key()])) return false;
  }
  return true;
}

void ReadDevicePolicy(const Json* json, DevicePolicy* policy, JsonFields* parent) {
  if (json == nullptr) return;
  JsonFields fields(*json, "device_policy");
  fields.String("admin", &policy->admin);
  fields.NullableStringList("permitted_accessibility_services", &policy->restricts_accessibility,
                            &policy->permitted_accessibility_services);
  fields.NullableStringList("permitted_notification_listeners",
                            &policy->restricts_notification_listeners,
                            &policy->permitted_notification_listeners);
  fields.StringList("user_restrictions", &policy->user_restrictions);
  if (!fields.ok()) parent->Fail(fields.error());
}

void ReadDeviceIdle(const Json* json, DeviceIdle* idle, JsonFields* parent) {
  if (json == nullptr) return;
  JsonFields fields(*json, "deviceidle");
  fields.StringList("system_excidle", &idle->system_excidle);
  fields.StringList("system", &idle->system);
  fields.StringList("user", &idle->user);
  if (!fields.ok()) parent->Fail(fields.error());
}

void ReadLists(Model* model, JsonFields* fields) {
  if (const Json* users = fields->Array("users")) {
    model->users.clear();
    for (const Json& item : *users) ReadUser(item, &model->users.emplace_back(), fields);
  }
  if (const Json* packages = fields->Array("packages")) {
    model->packages.clear();
    for (const Json& item : *packages) ReadPackage(item, &model->packages.emplace_back(), fields);
  }
}

void ReadPerUserMaps(Model* model, JsonFields* fields) {
  std::map<int, std::string> preferred;
  if (const Json* json = fields->Object("preferred_home")) {
    for (auto it = json->begin(); it != json->end(); ++it) {
      auto user = IntKey(it.key());
      auto component =
          it->is_string() ? FullComponent(it->get_ref<const std::string&>()) : std::nullopt;
      if (!user || !component) return fields->Fail("preferred_home must map users to components");
      preferred[*user] = *component;
    }
    model->preferred_home = preferred;
  }
  if (const Json* json = fields->Object("home_role_holders")) {
    std::map<int, std::string> holders;
    for (auto it = json->begin(); it != json->end(); ++it) {
      auto user = IntKey(it.key());
      if (!user || !it->is_string()) {
        return fields->Fail("home_role_holders must map users to package names");
      }
      holders[*user] = it->get_ref<const std::string&>();
    }
    model->home_role_holders = holders;
  }
  ReadPerUser(fields->Object("secure_settings"), "secure_settings", &model->secure_settings, fields,
              ReadStringMap);
  ReadPerUser(fields->Object("system_settings"), "system_settings", &model->system_settings, fields,
              ReadStringMap);
  fields->StringMap("global_settings", &model->global_settings);
  ReadPerUser(fields->Object("app_ops"), "app_ops", &model->app_ops, fields, ReadPackageOps);
  ReadPerUser(fields->Object("uid_app_ops"), "uid_app_ops", &model->uid_app_ops, fields,
              ReadStringMap);
}

bool Validate(const Model& model, std::string* error) {
  if (model.api_level < 14 || model.api_level > 99) {
    *error = "api_level must be from 14 to 99";
    return false;
  }
  if (model.FindUser(model.current_user) == nullptr) {
    *error = "current_user is not among the users";
    return false;
  }
  return true;
}

template <typename Value>
Json PerUser(const std::map<int, Value>& map) {
  Json json = Json::object();
  for (const auto& [user, value] : map) json[std::to_string(user)] = value;
  return json;
}

Json NullableList(bool present, const std::vector<std::string>& list) {
  return present ? Json(list) : Json(nullptr);
}

Json PackageToJson(const InstalledPackage& package) {
  return Json{{"name", package.name},
              {"version_code", package.version_code},
              {"version_name", package.version_name},
              {"min_sdk", package.min_sdk},
              {"target_sdk", package.target_sdk},
              {"abis", package.abis},
              {"signer", package.signer},
              {"system", package.system},
              {"updated_system", package.updated_system},
              {"app_id", package.app_id},
              {"home_priority", package.home_priority},
              {"users", package.users},
              {"apks", package.apks},
              {"home_activities", package.home_activities},
              {"activities", package.activities},
              {"accessibility_services", package.accessibility_services},
              {"notification_listeners", package.notification_listeners},
              {"accessibility_binds", package.accessibility_binds},
              {"granted_permissions", PerUser(package.granted_permissions)}};
}

}  // namespace

InstalledPackage* Model::FindPackage(const std::string& name) {
  for (InstalledPackage& package : packages) {
    if (package.name == name) return &package;
  }
  return nullptr;
}

const InstalledPackage* Model::FindPackage(const std::string& name) const {
  return const_cast<Model*>(this)->FindPackage(name);
}

const AndroidUser* Model::FindUser(int id) const {
  for (const AndroidUser& user : users) {
    if (user.id == id) return &user;
  }
  return nullptr;
}

bool Model::InstalledFor(const InstalledPackage& package, int user) const {
  return std::find(package.users.begin(), package.users.end(), user) != package.users.end();
}

std::optional<std::string> Model::Secure(int user, const std::string& key) const {
  auto settings = secure_settings.find(user);
  if (settings == secure_settings.end()) return {};
  auto value = settings->second.find(key);
  if (value == settings->second.end()) return {};
  return value->second;
}

int Model::NextAppId() const {
  int next = 10000;
  for (const InstalledPackage& package : packages) next = std::max(next, package.app_id + 1);
  return next;
}

void RestrictSideloadedApp(Model* model, const InstalledPackage& package) {
  if (!model->restricted_settings || model->api_level < 33 || package.system) return;
  for (int user : package.users) {
    model->app_ops[user][package.name].emplace("ACCESS_RESTRICTED_SETTINGS", "deny");
  }
}

std::optional<Model> ModelFromJson(const Json& json, std::string* error) {
  Model model;
  JsonFields fields(json, "model");
  fields.Int("api_level", &model.api_level);
  fields.String("release", &model.release);
  fields.String("model", &model.model);
  fields.StringMap("properties", &model.properties);
  fields.StringList("abilist", &model.abilist);
  fields.String("abi", &model.abi);
  fields.String("abi2", &model.abi2);
  fields.Int("mem_total_kb", &model.mem_total_kb);
  fields.Int("storage_free_bytes", &model.storage_free_bytes);
  fields.Bool("has_sha256sum", &model.has_sha256sum);
  fields.Bool("restricted_settings", &model.restricted_settings);
  fields.StringList("missing_cmd_services", &model.missing_cmd_services);
  fields.Int("current_user", &model.current_user);
  ReadLists(&model, &fields);
  ReadPerUserMaps(&model, &fields);
  ReadDeviceIdle(fields.Object("deviceidle"), &model.deviceidle, &fields);
  ReadDevicePolicy(fields.Object("device_policy"), &model.device_policy, &fields);
  fields.String("resumed_activity", &model.resumed_activity);
  fields.StringMap("settings_activities", &model.settings_activities);
  fields.StringMap("vendor_app_ops", &model.vendor_app_ops);
  if (!fields.ok()) {
    *error = fields.error();
    return {};
  }
  if (!model.resumed_activity.empty()) {
    model.resumed_activity = FullComponent(model.resumed_activity).value_or("");
  }
  for (auto& [action, component] : model.settings_activities) {
    component = FullComponent(component).value_or(component);
  }
  if (!Validate(model, error)) return {};
  return model;
}

Json ModelToJson(const Model& model) {
  Json users = Json::array();
  for (const AndroidUser& user : model.users) {
    users.push_back(
        {{"id", user.id}, {"name", user.name}, {"flags", user.flags}, {"running", user.running}});
  }
  Json packages = Json::array();
  for (const InstalledPackage& package : model.packages) packages.push_back(PackageToJson(package));
  const DevicePolicy& policy = model.device_policy;
  return Json{
      {"api_level", model.api_level},
      {"release", model.release},
      {"model", model.model},
      {"properties", model.properties},
      {"abilist", model.abilist},
      {"abi", model.abi},
      {"abi2", model.abi2},
      {"mem_total_kb", model.mem_total_kb},
      {"storage_free_bytes", model.storage_free_bytes},
      {"has_sha256sum", model.has_sha256sum},
      {"restricted_settings", model.restricted_settings},
      {"missing_cmd_services", model.missing_cmd_services},
      {"users", users},
      {"current_user", model.current_user},
      {"packages", packages},
      {"preferred_home", PerUser(model.preferred_home)},
      {"home_role_holders", PerUser(model.home_role_holders)},
      {"secure_settings", PerUser(model.secure_settings)},
      {"system_settings", PerUser(model.system_settings)},
      {"global_settings", model.global_settings},
      {"app_ops", PerUser(model.app_ops)},
      {"uid_app_ops", PerUser(model.uid_app_ops)},
      {"deviceidle",
       {{"system_excidle", model.deviceidle.system_excidle},
        {"system", model.deviceidle.system},
        {"user", model.deviceidle.user}}},
      {"device_policy",
       {{"admin", policy.admin},
        {"permitted_accessibility_services",
         NullableList(policy.restricts_accessibility, policy.permitted_accessibility_services)},
        {"permitted_notification_listeners", NullableList(policy.restricts_notification_listeners,
                                                          policy.permitted_notification_listeners)},
        {"user_restrictions", policy.user_restrictions}}},
      {"resumed_activity", model.resumed_activity},
      {"settings_activities", model.settings_activities},
      {"vendor_app_ops", model.vendor_app_ops},
  };
}

}  // namespace tvsim
