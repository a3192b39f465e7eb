// The simulated Android commands of the TV, one static multi-call program linked into the
// TV's /system/bin under each command's name. It runs inside the TV's confined shell, reads
// the model at its fixed place in the TV's root and writes it back when the command
// changed it, all under the model lock. Single threaded.

#include <unistd.h>

#include <cstring>
#include <string>

#include "tools/tvsim/android/commands.h"
#include "tools/tvsim/android/model_store.h"
#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

using Command = int (*)(ToolRun&, const Args&);

int PrintError(const std::string& message) {
  const ssize_t ignored = write(2, message.data(), message.size());
  (void)ignored;
  return 1;
}

int RunPm(ToolRun& run, const Args& args) {
  return RunPackageManager(run, args, false);
}
int RunAm(ToolRun& run, const Args& args) {
  return RunActivityManager(run, args, false);
}

Command FindCommand(const std::string& name) {
  if (name == "getprop") return RunGetprop;
  if (name == "pm") return RunPm;
  if (name == "am") return RunAm;
  if (name == "settings") return RunSettings;
  if (name == "dumpsys") return RunDumpsys;
  if (name == "appops") return RunAppOps;
  if (name == "cmd") return RunCmd;
  return nullptr;
}

bool IsToyboxCommand(const std::string& name, int api) {
  if (name == "sha256sum") return api >= kSha256sumApi;
  for (const AndroidCommand& applet : kShellApplets) {
    if (name == applet.name) return api >= applet.min_api;
  }
  return false;
}

// "toybox NAME ARGS" runs the applet; busybox serves it.
int Toybox(const Model& model, int argc, char** argv) {
  if (argc < 2) {
    std::string names = "sha256sum";
    for (const AndroidCommand& applet : kShellApplets) names += std::string(" ") + applet.name;
    names += "\n";
    return write(1, names.data(), names.size()) < 0 ? 1 : 0;
  }
  if (!IsToyboxCommand(argv[1], model.api_level)) {
    return PrintError(std::string("toybox: Unknown command ") + argv[1] + "\n");
  }
  argv[0] = const_cast<char*>("busybox");
  execv("/system/bin/busybox", argv);
  return 127;
}

int Main(int argc, char** argv) {
  std::string name = strrchr(argv[0], '/') != nullptr ? strrchr(argv[0], '/') + 1 : argv[0];
  if (name == "tvsim-android-tools" && argc > 1) {  // called by its own name: NAME ARGS
    ++argv;
    --argc;
    name = argv[0];
  }
  std::string error;
  auto lock = ModelLock::Take("/", true, &error);
  auto model = lock ? LoadModel("/", &error) : std::nullopt;
  if (!model) return PrintError(name + ": " + error + "\n");
  if (name == "toybox") return Toybox(*model, argc, argv);
  const Command command = FindCommand(name);
  if (command == nullptr) return 127;
  ToolRun run(&*model);
  const int status = command(run, Args(argv + 1, argv + argc));
  if (run.changed() && !SaveModel("/", *model, &error)) run.Err(name + ": " + error + "\n");
  return status;
}

}  // namespace
}  // namespace tvsim

int main(int argc, char** argv) {
  return tvsim::Main(argc, argv);
}
