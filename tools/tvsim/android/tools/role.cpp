#include "tools/tvsim/android/tools/home.h"
#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

constexpr char kHomeRole[] = "android.app.role.HOME";

int Usage(ToolRun& run) {
  run.Err(
      "Role (role) commands:\n  help or -h\n    Print this help text.\n\n"
      "  get-role-holders [--user USER_ID] ROLE\n"
      "  add-role-holder [--user USER_ID] ROLE PACKAGE [FLAGS]\n");
  return 255;
}

}  // namespace

int RunRole(ToolRun& run, const Args& args) {
  ArgReader reader(args);
  const auto verb = reader.Next();
  Model& model = run.model();
  int user = model.current_user;
  if (reader.Peek() == "--user") {
    reader.Next();
    auto value = reader.Next();
    auto parsed = value ? ParseUserValue(*value, model, false) : std::nullopt;
    if (!parsed) return Usage(run);
    user = *parsed;
  }
  const auto role = reader.Next();
  if (!verb || !role) return Usage(run);
  if (*verb == "get-role-holders") {
    const auto holder = *role == kHomeRole ? HomeRoleHolder(model, user) : std::nullopt;
    run.Out(holder.value_or("") + "\n");
    return 0;
  }
  if (*verb != "add-role-holder") return Usage(run);
  const auto package = reader.Next();
  if (!package || *role != kHomeRole) return Usage(run);
  for (const HomeCandidate& candidate : HomeCandidates(model, user)) {
    if (candidate.component.rfind(*package + "/", 0) == 0) {
      model.preferred_home[user] = candidate.component;
      model.home_role_holders.erase(user);
      run.Changed();
      return 0;
    }
  }
  run.Err("Error: Failed to add role holder " + *package + "\n");
  return 255;
}

}  // namespace tvsim
