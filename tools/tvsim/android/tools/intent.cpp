#include "tools/tvsim/android/tools/intent.h"

#include <algorithm>

#include "tools/tvsim/android/component.h"
#include "tools/tvsim/android/tools/home.h"

namespace tvsim {
namespace {

bool KnownActivity(const Model& model, int user, const std::string& component) {
  for (const auto& [action, activity] : model.settings_activities) {
    if (activity == component) return true;
  }
  const InstalledPackage* package = model.FindPackage(ComponentPackage(component));
  if (package == nullptr || !model.InstalledFor(*package, user)) return false;
  auto declares = [&](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), component) != list.end();
  };
  return declares(package->home_activities) || declares(package->activities);
}

// The app details page declares the "package" scheme, so only an intent naming a package
// reaches it; the other settings pages take whatever data comes along.
bool SettingsPageTakes(const Intent& intent) {
  if (intent.action != "android.settings.APPLICATION_DETAILS_SETTINGS") return true;
  return intent.data.starts_with("package:");
}

}  // namespace

bool TakeIntentOption(ArgReader& reader, Intent* intent, std::string* error) {
  const auto option = reader.Peek();
  if (!option || (*option != "-a" && *option != "-c" && *option != "-d" && *option != "-n" &&
                  *option != "-f")) {
    return false;
  }
  reader.Next();
  const auto value = reader.Next();
  if (!value) {
    *error = "Error: No argument supplied for " + *option;
    return false;
  }
  if (*option == "-a") intent->action = *value;
  if (*option == "-c") intent->categories.push_back(*value);
  if (*option == "-d") intent->data = *value;
  if (*option == "-f") intent->flags = *value;
  if (*option == "-n") {
    auto component = FullComponent(*value);
    if (!component) {
      *error = "Error: Bad component name: " + *value;
      return false;
    }
    intent->component = *component;
  }
  return true;
}

std::string IntentText(const Intent& intent, bool with_flags) {
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
  if (!intent.action.empty()) add("act=" + intent.action);
  if (!intent.categories.empty()) {
    std::string categories;
    for (const std::string& category : intent.categories) {
      categories += (categories.empty() ? "" : ",") + category;
    }
    add("cat=[" + categories + "]");
  }
  if (!intent.data.empty()) add("dat=" + intent.data);
  if (with_flags) add("flg=0x10000000");
  if (!intent.component.empty()) add("cmp=" + ShortComponent(intent.component));
  return "Intent { " + text + " }";
}

bool IsHomeIntent(const Intent& intent) {
  return intent.component.empty() && intent.action == "android.intent.action.MAIN" &&
         std::find(intent.categories.begin(), intent.categories.end(),
                   "android.intent.category.HOME") != intent.categories.end();
}

std::vector<std::string> MatchingActivities(const Model& model, int user, const Intent& intent) {
  if (!intent.component.empty()) {
    if (KnownActivity(model, user, intent.component)) return {intent.component};
    return {};
  }
  if (IsHomeIntent(intent)) {
    std::vector<std::string> homes;
    for (const HomeCandidate& candidate : HomeCandidates(model, user))
      homes.push_back(candidate.component);
    return homes;
  }
  auto settings = model.settings_activities.find(intent.action);
  if (settings != model.settings_activities.end() && intent.categories.empty() &&
      SettingsPageTakes(intent))
    return {settings->second};
  return {};
}

}  // namespace tvsim
