#pragma once

// The simulated Android commands. Each takes its arguments without the command's own name
// and returns the exit status; output goes through the run as Android's tools print it.

#include "tools/tvsim/android/tools/tool_run.h"

namespace tvsim {

int RunGetprop(ToolRun& run, const Args& args);
// "pm ..." and, with `via_cmd`, "cmd package ...".
int RunPackageManager(ToolRun& run, const Args& args, bool via_cmd);
int RunPackageInstall(ToolRun& run, ArgReader& reader);
// "am ..." and, with `via_cmd`, "cmd activity ...".
int RunActivityManager(ToolRun& run, const Args& args, bool via_cmd);
int RunSettings(ToolRun& run, const Args& args);
int RunDumpsys(ToolRun& run, const Args& args);
int DumpPackage(ToolRun& run, const Args& args);
int DumpActivity(ToolRun& run, const Args& args);
int DumpDevicePolicy(ToolRun& run);
int RunAppOps(ToolRun& run, const Args& args);
// "cmd deviceidle ..." and "dumpsys deviceidle ..."
int RunDeviceIdle(ToolRun& run, const Args& args);
int RunNotification(ToolRun& run, const Args& args);
int RunRole(ToolRun& run, const Args& args);
int RunCmd(ToolRun& run, const Args& args);

}  // namespace tvsim
