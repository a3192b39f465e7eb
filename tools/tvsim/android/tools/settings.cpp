#include "tools/tvsim/android/tools/accessibility.h"
#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

int Usage(ToolRun& run) {
  run.Err(
      "usage:  settings [--user <USER_ID> | current] get namespace key\n"
      "        settings [--user <USER_ID> | current] put namespace key value\n"
      "        settings [--user <USER_ID> | current] delete namespace key\n"
      "        settings [--user <USER_ID> | current] list namespace\n"
      "\n'namespace' is one of {system, secure, global}, case-insensitive\n");
  return 255;
}

std::map<std::string, std::string>* Table(Model& model, const std::string& space, int user) {
  if (space == "secure") return &model.secure_settings[user];
  if (space == "system") return &model.system_settings[user];
  if (space == "global") return &model.global_settings;
  return nullptr;
}

// What the system does when a setting it watches changes.
void AfterWrite(Model& model, const std::string& space, const std::string& key, int user) {
  if (space == "secure" && key == "enabled_accessibility_services") {
    SyncAccessibilityEnabled(&model, user);
  }
}

}  // namespace

int RunSettings(ToolRun& run, const Args& args) {
  ArgReader reader(args);
  Model& model = run.model();
  int user = model.current_user;
  if (reader.Peek() == "--user") {
    reader.Next();
    auto value = reader.Next();
    auto parsed = value ? ParseUserValue(*value, model, false) : std::nullopt;
    if (!parsed) return Usage(run);
    user = *parsed;
  }
  const auto verb = reader.Next();
  const auto space = reader.Next();
  if (!verb || !space) return Usage(run);
  auto* table = Table(model, *space, user);
  if (table == nullptr) return Usage(run);
  if (*verb == "list") {
    for (const auto& [key, value] : *table) run.Out(key + "=" + value + "\n");
    return 0;
  }
  const auto key = reader.Next();
  if (!key) return Usage(run);
  if (*verb == "get") {
    auto found = table->find(*key);
    run.Out((found == table->end() ? "null" : found->second) + "\n");
    return 0;
  }
  if (*verb == "delete") {
    const size_t removed = table->erase(*key);
    run.Out("Deleted " + std::to_string(removed) + " rows\n");
    AfterWrite(model, *space, *key, user);
    run.Changed();
    return 0;
  }
  const auto value = reader.Next();
  if (*verb != "put" || !value) return Usage(run);
  (*table)[*key] = *value;
  AfterWrite(model, *space, *key, user);
  run.Changed();
  return 0;
}

}  // namespace tvsim
