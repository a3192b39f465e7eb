#include <algorithm>

#include "tools/tvsim/android/component.h"
#include "tools/tvsim/android/tools/home.h"
#include "tools/tvsim/android/tools/intent.h"
#include "tools/tvsim/android/tools/package_removal.h"
#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

constexpr int kMultiUserApi = 17;
constexpr int kShellCommandApi = 24;  // pm became a front for "cmd package"
constexpr int kRunningFlagApi = 21;

int Fail(ToolRun& run, const std::string& message) {
  run.Err(message + "\n");
  return 1;
}

// "--user N" at the reader; false (with the error printed) when it is bad or the TV's
// Android has no users yet.
bool TakeUser(ToolRun& run, ArgReader& reader, int* user, int* status) {
  reader.Next();
  if (run.api() < kMultiUserApi) {
    *status = Fail(run, "Error: Unknown option: --user");
    return false;
  }
  auto value = reader.Next();
  auto parsed = value ? ParseUserValue(*value, run.model(), false) : std::nullopt;
  if (!parsed) {
    *status = Fail(run, "Error: Invalid user: " + value.value_or(""));
    return false;
  }
  *user = *parsed;
  return true;
}

int ListPackages(ToolRun& run, ArgReader& reader) {
  bool system_only = false, third_party_only = false, show_path = false;
  int user = 0;
  int status = 0;
  while (reader.AtOption()) {
    const std::string option = *reader.Peek();
    if (option == "--user") {
      if (!TakeUser(run, reader, &user, &status)) return status;
      continue;
    }
    reader.Next();
    if (option == "-s") {
      system_only = true;
    } else if (option == "-3") {
      third_party_only = true;
    } else if (option == "-f") {
      show_path = true;
    } else if (option != "-e" && option != "-d" && option != "-i" && option != "-u") {
      return Fail(run, "Error: Unknown option: " + option);
    }
  }
  const std::string filter = reader.Next().value_or("");
  std::vector<const InstalledPackage*> listed;
  for (const InstalledPackage& package : run.model().packages) {
    if (!run.model().InstalledFor(package, user)) continue;
    if ((system_only && !package.system) || (third_party_only && package.system)) continue;
    if (package.name.find(filter) == std::string::npos) continue;
    listed.push_back(&package);
  }
  std::sort(listed.begin(), listed.end(),
            [](const InstalledPackage* a, const InstalledPackage* b) { return a->name < b->name; });
  for (const InstalledPackage* package : listed) {
    run.Out("package:" + (show_path ? package->base_apk() + "=" : "") + package->name + "\n");
  }
  return 0;
}

int ListUsers(ToolRun& run) {
  run.Out("Users:\n");
  for (const AndroidUser& user : run.model().users) {
    const bool running = user.running && run.api() >= kRunningFlagApi;
    run.Out("\tUserInfo{" + std::to_string(user.id) + ":" + user.name + ":" + user.flags + "}" +
            (running ? " running" : "") + "\n");
  }
  return 0;
}

int List(ToolRun& run, ArgReader& reader) {
  const auto what = reader.Next().value_or("");
  if (what == "packages") return ListPackages(run, reader);
  if (what == "users") return ListUsers(run);
  return Fail(run, "Error: unknown list type '" + what + "'");
}

// Before "cmd package" took over, "pm path" knew no options: "--user" was taken for the
// package name.
int Path(ToolRun& run, ArgReader& reader) {
  int user = 0;
  int status = 0;
  if (run.api() >= kShellCommandApi && reader.Peek() == "--user" &&
      !TakeUser(run, reader, &user, &status)) {
    return status;
  }
  const auto name = reader.Next();
  if (!name) return Fail(run, "Error: no package specified");
  const InstalledPackage* package = run.model().FindPackage(*name);
  if (package == nullptr || !run.model().InstalledFor(*package, user)) return 1;
  for (const std::string& apk : package->apks) run.Out("package:" + apk + "\n");
  return 0;
}

int Uninstall(ToolRun& run, ArgReader& reader) {
  int user = kAllUsers;
  int status = 0;
  while (reader.AtOption()) {
    if (reader.Peek() == "--user") {
      if (!TakeUser(run, reader, &user, &status)) return status;
    } else if (reader.Next() != "-k") {
      return Fail(run, "Error: Unknown option");
    }
  }
  const auto name = reader.Next();
  if (!name) return Fail(run, "Error: package name not specified");
  Model& model = run.model();
  const InstalledPackage* package = model.FindPackage(*name);
  std::vector<int> users;
  if (package != nullptr) {
    for (int installed : package->users) {
      if (user == kAllUsers || installed == user) users.push_back(installed);
    }
  }
  // A system app can only be removed for a user, never from the TV.
  if (users.empty() || (package->system && user == kAllUsers)) {
    run.Out("Failure [DELETE_FAILED_INTERNAL_ERROR]\n");
    return 1;
  }
  RemovePackageForUsers(&model, *name, users);
  run.Changed();
  run.Out("Success\n");
  return 0;
}

struct QueryOptions {
  bool brief = false;
  bool components = false;
  int user = 0;
  Intent intent;
};

bool ReadQuery(ToolRun& run, ArgReader& reader, QueryOptions* query, int* status) {
  query->user = run.model().current_user;
  while (!reader.done()) {
    const std::string option = *reader.Peek();
    std::string error;
    if (option == "--brief" || option == "--components") {
      (option == "--brief" ? query->brief : query->components) = true;
      reader.Next();
    } else if (option == "--user") {
      if (!TakeUser(run, reader, &query->user, status)) return false;
    } else if (!TakeIntentOption(reader, &query->intent, &error)) {
      *status = Fail(run, error.empty() ? "Error: Unknown option: " + option : error);
      return false;
    }
  }
  return true;
}

void PrintResolveInfo(ToolRun& run, const std::string& prefix, const std::string& component,
                      const QueryOptions& query, bool is_default) {
  const std::string match = component == kResolverActivity ? "0x0" : "0x108000";
  if (!query.components) {
    run.Out(prefix + "priority=0 preferredOrder=0 match=" + match +
            " specificIndex=-1 isDefault=" + (is_default ? "true" : "false") + "\n");
  }
  if (query.brief || query.components) {
    run.Out(prefix + ShortComponent(component) + "\n");
    return;
  }
  const std::string package = ComponentPackage(component);
  const std::string cls = component.substr(std::min(component.size(), package.size() + 1));
  run.Out(prefix + "ActivityInfo:\n" + prefix + "  name=" + cls + "\n" + prefix + "  packageName=" +
          package + "\n" + prefix + "  enabled=true exported=true directBootAware=false\n");
}

int ResolveActivity(ToolRun& run, ArgReader& reader) {
  QueryOptions query;
  int status = 0;
  if (!ReadQuery(run, reader, &query, &status)) return status;
  const Model& model = run.model();
  std::optional<std::string> resolved;
  if (IsHomeIntent(query.intent)) {
    resolved = ResolveHome(model, query.user);
  } else if (auto matches = MatchingActivities(model, query.user, query.intent); !matches.empty()) {
    resolved = matches.size() == 1 ? matches.front() : std::string(kResolverActivity);
  }
  if (!resolved) {
    run.Out("No activity found\n");
    return 0;
  }
  auto preferred = model.preferred_home.find(query.user);
  const bool is_default = preferred != model.preferred_home.end() && preferred->second == *resolved;
  PrintResolveInfo(run, "", *resolved, query, is_default);
  return 0;
}

int QueryActivities(ToolRun& run, ArgReader& reader) {
  QueryOptions query;
  int status = 0;
  if (!ReadQuery(run, reader, &query, &status)) return status;
  const auto matches = MatchingActivities(run.model(), query.user, query.intent);
  if (matches.empty()) {
    run.Out("No activities found\n");
    return 0;
  }
  if (!query.components) run.Out(std::to_string(matches.size()) + " activities found:\n");
  for (size_t i = 0; i < matches.size(); ++i) {
    if (query.components) {
      PrintResolveInfo(run, "", matches[i], query, false);
      continue;
    }
    run.Out("  Activity #" + std::to_string(i) + ":\n");
    PrintResolveInfo(run, "    ", matches[i], query, false);
  }
  return 0;
}

int SetHomeActivity(ToolRun& run, ArgReader& reader) {
  Model& model = run.model();
  int user = model.current_user;
  int status = 0;
  if (reader.Peek() == "--user" && !TakeUser(run, reader, &user, &status)) return status;
  const auto text = reader.Next();
  if (!text) return Fail(run, "Error: component name not specified or invalid");
  const auto component = FullComponent(*text);
  if (!component) return Fail(run, "Error: component name not parseable: " + *text);
  const auto candidates = HomeCandidates(model, user);
  const bool is_home =
      std::any_of(candidates.begin(), candidates.end(),
                  [&](const HomeCandidate& c) { return c.component == *component; });
  // From API 29 the home role manager refuses a package that cannot be home.
  if (!is_home && model.api_level >= 29) return Fail(run, "Error: Failed to set default home.");
  model.preferred_home[user] = *component;
  model.home_role_holders.erase(user);
  run.Changed();
  run.Out("Success\n");
  return 0;
}

int UnknownCommand(ToolRun& run, const std::string& verb, bool via_cmd) {
  if (via_cmd || run.api() >= kShellCommandApi) {
    run.Err("Unknown command: " + verb + "\n");
    return 255;
  }
  run.Err("Error: unknown command '" + verb + "'\n");
  return 1;
}

}  // namespace

int RunPackageManager(ToolRun& run, const Args& args, bool via_cmd) {
  ArgReader reader(args);
  const auto verb = reader.Next();
  if (!verb) return Fail(run, "usage: pm [list|path|install|uninstall] ...");
  if (*verb == "list") return List(run, reader);
  if (*verb == "path") return Path(run, reader);
  if (*verb == "install") return RunPackageInstall(run, reader);
  if (*verb == "uninstall") return Uninstall(run, reader);
  if (run.api() >= kShellCommandApi) {
    if (*verb == "resolve-activity") return ResolveActivity(run, reader);
    if (*verb == "query-activities") return QueryActivities(run, reader);
    if (*verb == "set-home-activity") return SetHomeActivity(run, reader);
  }
  return UnknownCommand(run, *verb, via_cmd);
}

}  // namespace tvsim
