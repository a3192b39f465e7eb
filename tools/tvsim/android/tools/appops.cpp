#include <optional>
#include <string>
#include <vector>

#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

constexpr int kDefaultModeLineApi = 28;
constexpr int kForegroundModeApi = 28;

struct AppOp {
  std::string name;
  int min_api;
  std::string default_mode;
};

const AppOp kOps[] = {
    {"COARSE_LOCATION", 19, "allow"},
    {"CAMERA", 19, "allow"},
    {"SYSTEM_ALERT_WINDOW", 19, "default"},
    {"WRITE_SETTINGS", 23, "default"},
    {"GET_USAGE_STATS", 21, "default"},
    {"RUN_IN_BACKGROUND", 24, "allow"},
    {"REQUEST_INSTALL_PACKAGES", 26, "default"},
    {"RUN_ANY_IN_BACKGROUND", 28, "allow"},
    {"ACCESS_RESTRICTED_SETTINGS", 33, "allow"},
};

// The ops this TV knows, in the order Android lists them: the stock ones of its API level,
// then the vendor's.
std::vector<AppOp> KnownOps(ToolRun& run) {
  std::vector<AppOp> ops;
  for (const AppOp& op : kOps) {
    if (run.api() >= op.min_api) ops.push_back(op);
  }
  for (const auto& [name, mode] : run.model().vendor_app_ops) ops.push_back({name, 0, mode});
  return ops;
}

std::optional<AppOp> FindOp(ToolRun& run, const std::string& name) {
  for (const AppOp& op : KnownOps(run)) {
    if (name == op.name) return op;
  }
  return std::nullopt;
}

bool ValidMode(ToolRun& run, const std::string& mode) {
  return mode == "allow" || mode == "ignore" || mode == "deny" || mode == "default" ||
         (mode == "foreground" && run.api() >= kForegroundModeApi);
}

int Fail(ToolRun& run, const std::string& message) {
  run.Err(message + "\n");
  return 255;
}

struct Target {
  int user = 0;
  bool uid_level = false;
  const InstalledPackage* package = nullptr;
  std::optional<AppOp> op;  // none: every op
};

// [--user N] [--uid] PACKAGE [OP]
bool ReadTarget(ToolRun& run, ArgReader& reader, bool op_required, Target* target, int* status) {
  target->user = run.model().current_user;
  while (reader.AtOption()) {
    const std::string option = *reader.Next();
    if (option == "--uid") {
      target->uid_level = true;
      continue;
    }
    auto value = option == "--user" ? reader.Next() : std::nullopt;
    auto user = value ? ParseUserValue(*value, run.model(), false) : std::nullopt;
    if (!user) {
      *status = Fail(run, "Error: Unknown option: " + option);
      return false;
    }
    target->user = *user;
  }
  const auto name = reader.Next();
  if (!name) {
    *status = Fail(run, "Error: No package specified");
    return false;
  }
  target->package = run.model().FindPackage(*name);
  if (target->package == nullptr || !run.model().InstalledFor(*target->package, target->user)) {
    *status = Fail(run, "Error: No UID for " + *name + " in user " + std::to_string(target->user));
    return false;
  }
  const auto op = reader.Next();
  if (!op && op_required) {
    *status = Fail(run, "Error: Operation not specified.");
    return false;
  }
  if (op && !(target->op = FindOp(run, *op))) {
    *status = Fail(run, "Error: Unknown operation string: " + *op);
    return false;
  }
  return true;
}

// Explicit modes for the target's op (or all ops), in the order Android lists them.
std::vector<std::pair<std::string, std::string>> Modes(
    ToolRun& run, const std::map<std::string, std::string>* table, const std::optional<AppOp>& op) {
  std::vector<std::pair<std::string, std::string>> modes;
  if (table == nullptr) return modes;
  for (const AppOp& known : KnownOps(run)) {
    if (op && op->name != known.name) continue;
    auto found = table->find(known.name);
    if (found != table->end()) modes.emplace_back(found->first, found->second);
  }
  return modes;
}

template <typename Map, typename Key>
const std::map<std::string, std::string>* Lookup(const Map& map, const Key& key) {
  auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

int Get(ToolRun& run, ArgReader& reader) {
  Target target;
  int status = 0;
  if (!ReadTarget(run, reader, false, &target, &status)) return status;
  const Model& model = run.model();
  const int uid = UidOf(target.user, target.package->app_id);
  const auto uid_modes = Modes(run, Lookup(model.uid_app_ops, uid), target.op);
  const auto user_ops = model.app_ops.find(target.user);
  const auto package_modes =
      user_ops == model.app_ops.end()
          ? std::vector<std::pair<std::string, std::string>>()
          : Modes(run, Lookup(user_ops->second, target.package->name), target.op);
  if (uid_modes.empty() && package_modes.empty()) {
    run.Out("No operations.\n");
    if (target.op && run.api() >= kDefaultModeLineApi) {
      run.Out("Default mode: " + target.op->default_mode + "\n");
    }
    return 0;
  }
  for (size_t i = 0; i < uid_modes.size(); ++i) {
    run.Out((i == 0 ? "Uid mode: " : "") + uid_modes[i].first + ": " + uid_modes[i].second + "\n");
  }
  for (const auto& [op, mode] : package_modes) run.Out(op + ": " + mode + "\n");
  return 0;
}

int Set(ToolRun& run, ArgReader& reader) {
  Target target;
  int status = 0;
  if (!ReadTarget(run, reader, true, &target, &status)) return status;
  const auto mode = reader.Next();
  if (!mode || !ValidMode(run, *mode))
    return Fail(run, "Error: Mode " + mode.value_or("") + " is not valid");
  Model& model = run.model();
  if (target.uid_level) {
    model.uid_app_ops[UidOf(target.user, target.package->app_id)][target.op->name] = *mode;
  } else {
    model.app_ops[target.user][target.package->name][target.op->name] = *mode;
  }
  run.Changed();
  return 0;
}

}  // namespace

int RunAppOps(ToolRun& run, const Args& args) {
  ArgReader reader(args);
  const auto verb = reader.Next();
  if (verb == "get") return Get(run, reader);
  if (verb == "set") return Set(run, reader);
  run.Err(
      "AppOps service (appops) commands:\n  help\n  start\n  stop\n  set\n  get\n  query-op\n"
      "  reset\n  write-settings\n  read-settings\n");
  return verb ? 255 : 0;
}

}  // namespace tvsim
