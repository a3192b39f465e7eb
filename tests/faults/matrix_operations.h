#pragma once

// The TV operations of the fault matrix: what each runs, on which simulated TV, and which
// stream carries its write.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/tv/stand_in.h"

namespace zentutv::faults {

inline constexpr char kStandardPath[] = "/data/app/app.zentutv.launcher-AbC123/base.apk";
inline constexpr char kStandardHome[] = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
inline constexpr char kStandardGuard[] =
    "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";
inline constexpr char kTVLauncher[] =
    "com.google.android.tvlauncher/com.google.android.tvlauncher.MainActivity";
inline constexpr char kOtherService[] = "com.vendor.a11y/com.vendor.a11y.Reader";

// The official standard build installed for the owner; home and guard as given.
inline nlohmann::json StandardInstalled(bool home, bool guard) {
  nlohmann::json seed = {
      {"packages",
       {{{"name", "app.zentutv.launcher"},
         {"users", {0}},
         {"apks", {kStandardPath}},
         {"home_activities", {kStandardHome}},
         {"accessibility_services", {kStandardGuard}}}}},
      {"files", {{kStandardPath, StandIn("4.2.1-standard")}}},
      {"preferred_home", {{"0", home ? kStandardHome : kTVLauncher}}},
      {"resumed_activity", home ? kStandardHome : kTVLauncher},
      {"secure_settings",
       {{"0",
         {{"android_id", "0123456789abcdef"},
          {"accessibility_enabled", guard ? "1" : "0"},
          {"enabled_accessibility_services",
           guard ? std::string(kOtherService) + ":" + kStandardGuard : kOtherService}}}}}};
  return seed;
}

inline std::string StandInPath(const std::string& name) {
  return std::string(ZENTUTV_STANDINS_DIR) + "/ZentuTV-" + name + ".apk";
}

struct Operation {
  std::string name;               // as rows are named: letters, digits and "_"
  std::vector<std::string> args;  // the command line after "zentutv"; "ADDRESS" is replaced
  nlohmann::json seed;            // the TV's state over the api34 profile
  std::string write;              // the stream its change goes through; for reads, its first
  bool catalogs = false;          // needs the release catalogs (zentutv-releasesim)
  bool uploads = false;           // leaves a temporary file on the TV while it runs
  // The exit status is the install's alone: the guard lines after it report their own
  // states, so only the first line and the installed packages must match the clean run.
  bool install_decides = false;
};

// The local file `push` uploads, and the lite build the catalogs publish (see the test), are
// several chunks long, so cuts can land inside an upload.
inline std::vector<Operation> MatrixOperations(const std::string& push_file) {
  const nlohmann::json empty = nlohmann::json::object();
  const nlohmann::json not_home = StandardInstalled(false, false);
  return {
      {"connect", {"connect", "ADDRESS"}, empty, "shell:getprop"},
      {"state", {"state", "ADDRESS"}, StandardInstalled(true, true), "shell:getprop"},
      {"packages", {"packages", "ADDRESS"}, not_home, "shell:getprop"},
      {"push", {"push", "ADDRESS", push_file}, empty, "sync:", false, true},
      {"install_apk",
       {"install", "ADDRESS", "--apk", StandInPath("4.2.1-lite")},
       empty,
       "shell:pm install",
       false,
       true},
      {"install_edition",
       {"install", "ADDRESS", "--edition", "lite"},
       empty,
       "shell:pm install",
       true,
       true},
      {"install_then_guard",
       {"install", "ADDRESS", "--apk", StandInPath("4.2.1-standard"), "--then", "guard"},
       empty,
       "shell:pm install",
       false,
       true,
       true},
      {"home", {"home", "ADDRESS"}, not_home, "shell:cmd package set-home-activity"},
      {"guard_enable",
       {"guard", "ADDRESS", "enable"},
       not_home,
       "shell:settings --user 0 put secure enabled_accessibility_services"},
      {"open_settings", {"open-settings", "ADDRESS", "accessibility"}, not_home, "shell:am start"},
      {"restore",
       {"restore", "ADDRESS"},
       StandardInstalled(true, true),
       "shell:cmd package set-home-activity"},
      {"uninstall",
       {"uninstall", "ADDRESS", "standard"},
       StandardInstalled(false, false),
       "shell:pm uninstall"},
  };
}

}  // namespace zentutv::faults
