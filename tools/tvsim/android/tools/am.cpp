#include "tools/tvsim/android/component.h"
#include "tools/tvsim/android/tools/home.h"
#include "tools/tvsim/android/tools/intent.h"
#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

constexpr int kMultiUserApi = 17;
constexpr int kCurrentUserCommandApi = 26;
constexpr int kLaunchStateApi = 29;  // "LaunchState:" replaced "ThisTime:"

struct StartRequest {
  bool wait = false;
  int user = 0;
  Intent intent;
};

int Fail(ToolRun& run, const std::string& message) {
  run.Err(message + "\n");
  return 1;
}

// Android's activity manager reports a start it could not make on stderr and still exits 0;
// only the "Error:" line tells.
int NotStarted(ToolRun& run, const std::string& message) {
  run.Err(message + "\n");
  return 0;
}

bool ReadStart(ToolRun& run, ArgReader& reader, StartRequest* request) {
  request->user = run.model().current_user;
  while (!reader.done()) {
    const std::string option = *reader.Peek();
    std::string error;
    if (option == "-W" || option == "-S" || option == "-D") {
      request->wait = request->wait || option == "-W";
      reader.Next();
    } else if (option == "--user" && run.api() >= kMultiUserApi) {
      reader.Next();
      auto value = reader.Next();
      auto user = value ? ParseUserValue(*value, run.model(), false) : std::nullopt;
      if (!user) {
        Fail(run, "Error: Invalid user: " + value.value_or(""));
        return false;
      }
      request->user = *user;
    } else if (!TakeIntentOption(reader, &request->intent, &error)) {
      Fail(run, error.empty() ? "Error: Unknown option: " + option : error);
      return false;
    }
  }
  return true;
}

// What "am start -W" prints once the activity is up.
void PrintWaitResult(ToolRun& run, const std::string& activity, bool delivered) {
  run.Out("Status: ok\n");
  if (run.api() >= kLaunchStateApi)
    run.Out(delivered ? "LaunchState: UNKNOWN (0)\n" : "LaunchState: COLD\n");
  run.Out("Activity: " + ShortComponent(activity) + "\n");
  if (run.api() < kLaunchStateApi) run.Out(delivered ? "ThisTime: 0\n" : "ThisTime: 312\n");
  if (!delivered) run.Out("TotalTime: 312\n");
  run.Out(delivered ? "WaitTime: 8\n" : "WaitTime: 330\n");
  run.Out("Complete\n");
}

std::optional<std::string> Target(const Model& model, const StartRequest& request) {
  if (IsHomeIntent(request.intent)) return ResolveHome(model, request.user);
  const auto matches = MatchingActivities(model, request.user, request.intent);
  if (matches.empty()) return {};
  return matches.size() == 1 ? matches.front() : std::string(kResolverActivity);
}

int Start(ToolRun& run, ArgReader& reader) {
  StartRequest request;
  if (!ReadStart(run, reader, &request)) return 1;
  Model& model = run.model();
  run.Out("Starting: " + IntentText(request.intent, false) + "\n");
  if (model.FindUser(request.user) == nullptr || request.user != model.current_user) {
    return NotStarted(run, "Error: Activity not started, user " + std::to_string(request.user) +
                               " is not running");
  }
  const auto target = Target(model, request);
  if (!target) {
    if (!request.intent.component.empty()) {
      return NotStarted(run,
                        "Error: Activity class {" + request.intent.component + "} does not exist.");
    }
    return NotStarted(
        run, "Error: Activity not started, unable to resolve " + IntentText(request.intent, true));
  }
  const bool delivered = *target == model.resumed_activity;
  if (delivered) {
    run.Out(
        "Warning: Activity not started, intent has been delivered to currently running top-most "
        "instance.\n");
  } else {
    model.resumed_activity = *target;
    run.Changed();
  }
  if (request.wait) PrintWaitResult(run, *target, delivered);
  return 0;
}

int SwitchUser(ToolRun& run, ArgReader& reader) {
  auto value = reader.Next();
  auto user = value ? ParseUserValue(*value, run.model(), false) : std::nullopt;
  if (!user || run.model().FindUser(*user) == nullptr) return Fail(run, "Error: Invalid user");
  run.model().current_user = *user;
  run.model().resumed_activity = ResolveHome(run.model(), *user).value_or("");
  run.Changed();
  return 0;
}

}  // namespace

int RunActivityManager(ToolRun& run, const Args& args, bool via_cmd) {
  ArgReader reader(args);
  const auto verb = reader.Next();
  if (verb == "start" || verb == "start-activity") return Start(run, reader);
  if (verb == "get-current-user" && run.api() >= kCurrentUserCommandApi) {
    run.Out(std::to_string(run.model().current_user) + "\n");
    return 0;
  }
  if (verb == "switch-user" && run.api() >= kMultiUserApi) return SwitchUser(run, reader);
  if (via_cmd || run.api() >= 24) {
    run.Err("Unknown command: " + verb.value_or("") + "\n");
    return 255;
  }
  run.Err("usage: am [start|switch-user] [options]\n\nError: unknown command '" +
          verb.value_or("") + "'\n");
  return 1;
}

}  // namespace tvsim
