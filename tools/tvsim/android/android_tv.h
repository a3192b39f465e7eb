#pragma once

// The simulated Android side of the TV: its persisted state and its shell. The ADB side
// (tools/tvsim/adbd) uses only what this header declares.
//
// A TV's state directory holds "root/", the TV's filesystem as its shell and the sync
// service see it: /system/bin with mksh as sh (Android's shell), busybox applets and the
// simulated Android tools (getprop, pm, cmd, settings, dumpsys, am, appops, toybox, ...),
// /data/local/tmp, /data/app with the installed APKs, /proc/meminfo, and the Android model
// as JSON under /data/system/tvsim. The tools read and change that model under a file lock.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tvsim/android/installer_answers.h"

namespace tvsim {

// Switches that shape how the simulated Android behaves (profiles and quirks). All but
// `crlf_output` only shape a new state; an existing state directory keeps what it holds.
struct AndroidOptions {
  // api16, api19, api22, api25, api28, api29, api30, api33, api34 or api35
  std::string profile = "api34";
  // a second user (10) besides the owner
  bool multi_user = false;
  // no "sha256sum" command; "toybox sha256sum" stays
  bool no_sha256sum = false;
  // a device admin limits accessibility services and notification listeners
  bool device_policy_restricted = false;
  // API 33 and up: apps the state starts with (standing for ones installed from downloaded
  // or local files) get ACCESS_RESTRICTED_SETTINGS denied; "pm install" from the shell does
  // not restrict, as on Android 13 and 14
  bool restricted_settings = false;
  // shell output line endings become CR LF, as on some TVs
  bool crlf_output = false;
  // services "cmd" does not know, as on some vendor builds ("cmd: Can't find service: NAME")
  std::vector<std::string> missing_cmd_services;
  // How the installer answers; not part of the state: the simulator sets it on every start
  // (SetInstallerAnswers), so opening a state only to read it changes nothing.
  InstallerAnswers installer;
};

// What the Android side takes from the command line.
struct AndroidArgs {
  AndroidOptions options;
  std::optional<std::filesystem::path> seed;  // --seed FILE.json
  bool dump = false;                          // --dump
};

enum class ArgResult { kNotMine, kTaken, kInvalid };

// Which installed APKs a dump's "files" holds.
enum class DumpAPKs {
  kUnlessRebuildable,  // leaves out those a seed rebuilds from the package's fields
  kEvery,              // every one, to check the bytes an install stored
};

// Reads the switch at `args[*index]` if it is one of the Android side's:
//   --profile NAME (or --profile=NAME), --multi-user, --no-sha256sum, --crlf,
//   --restricted-settings, --device-policy, --seed FILE (or --seed=FILE), --dump,
//   --no-cmd-service NAME (or =NAME; repeatable), --install-confirm MODE,
//   --install-verification-fail, --install-exit N, --install-keep-old.
// kTaken advances `*index` past the switch and its value; kNotMine leaves everything as it
// was, so the caller can try its own switches; kInvalid sets `error` (unknown profile,
// missing value).
ArgResult ParseAndroidArg(std::span<char* const> args, size_t* index, AndroidArgs* out,
                          std::string* error);
// Usage lines for the switches above, for the program's help text.
std::string AndroidUsage();

// One TV's persisted state in a directory the caller owns. `root()` is the TV's filesystem
// as its shell and the sync service see it ("/data/local/tmp" is root()/data/local/tmp).
// Owned by one thread at a time; the shell processes it starts write to the same files.
class AndroidTV {
 public:
  // Opens the state in `state_dir`, creating it from the profile's defaults with
  // `seed_json` (a file) laid over them when the directory holds no state yet; an existing
  // state ignores the seed. None on failure, with `error`.
  //
  // A seed is a JSON object in the form DumpJSON() prints. Each member replaces the
  // profile's whole, except "packages", whose entries merge with the profile's package of
  // the same name member by member (or are added), and "files", which maps TV paths to
  // base64 contents written into the root. A package without "apks" gets a fixture APK
  // built from its fields at a path derived from its name; one without "users" is installed
  // for every user; a user without "android_id" gets a random one. "home_role_holders" maps a
  // user to the package holding the home role (API 29 and up) where that is not the resolved
  // home's package ("" for no holder); setting the home or removing that package ends it.
  static std::optional<AndroidTV> Open(const std::filesystem::path& state_dir,
                                       const std::optional<std::filesystem::path>& seed_json,
                                       const AndroidOptions& options, std::string* error);

  const std::filesystem::path& root() const { return root_; }
  const AndroidOptions& options() const { return options_; }
  // Replaces how pm answers from now on (kept beside the model); false with `error`.
  bool SetInstallerAnswers(const InstallerAnswers& answers, std::string* error) const;
  // The whole Android model as JSON text (the form a seed file takes), with "files" holding
  // the installed APKs `apks` names and everything under /data/local/tmp. "{}" if the state
  // cannot be read.
  std::string DumpJSON(DumpAPKs apks = DumpAPKs::kUnlessRebuildable) const;
  // The model file's bytes as they are now, to put back with RestoreModel (a command whose
  // changes the TV drops); none when it cannot be read.
  std::optional<std::string> SaveModelText() const;
  bool RestoreModelText(const std::string& text) const;
  // The "CNXN" banner payload: "device::ro.product.name=...;ro.product.model=...;
  // ro.product.device=...;" with no "features=" part (the ADB side adds one if it wants).
  std::string DeviceBanner() const;
  // A system property ("ro.serialno", ...); empty when unset or the state cannot be read.
  std::string Property(const std::string& key) const;
  // Maps an absolute path as the TV names it to the host path under root(), resolved as the
  // TV's shell would: ".." at the top stays at the top and symbolic links are followed, an
  // absolute target starting again at the TV's root. None for a relative path or a loop.
  std::optional<std::filesystem::path> HostPath(const std::string& tv_path) const;

 private:
  std::filesystem::path state_dir_;
  std::filesystem::path root_;
  AndroidOptions options_;
};

// A shell command running confined to the TV's root: in private user and mount namespaces
// whose root is the TV's root, so no host path outside it can be named; environment
// PATH=/system/bin only. Its stdout and stderr come merged from `output_fd()`
// (non-blocking); the exit status is not reported to ADB hosts, like Android's shell v1.
// Owned by one thread. The destructor kills the command's process group and reaps it.
class ShellProcess {
 public:
  static std::optional<ShellProcess> Start(const AndroidTV& tv, const std::string& command,
                                           std::string* error);
  ShellProcess(ShellProcess&& other) noexcept;
  ShellProcess& operator=(ShellProcess&& other) noexcept;
  ShellProcess(const ShellProcess&) = delete;
  ShellProcess& operator=(const ShellProcess&) = delete;
  ~ShellProcess();

  int output_fd() const { return output_fd_; }
  // Converts raw output to what the host receives. With the CR LF quirk every "\n" becomes
  // "\r\n", as a terminal's output processing does, so no state crosses reads.
  std::string Translate(std::string_view raw) const;
  // Kills the command and everything it started.
  void Kill();
  // Waits for the shell to end; its exit status, or -1 if it was killed by a signal.
  int Wait();

 private:
  ShellProcess() = default;
  void Release();

  pid_t pid_ = -1;
  int output_fd_ = -1;
  bool crlf_ = false;
  bool reaped_ = false;
  int status_ = -1;
};

// Runs `command` to its end and returns everything it printed (translated as the host
// would receive it); none if it could not start or ran past `limit` (then it is killed).
std::optional<std::string> RunShellCommand(const AndroidTV& tv, const std::string& command,
                                           std::chrono::milliseconds limit, std::string* error);

}  // namespace tvsim
