/*
 * Lays out the directory tree that a simulated TV's shell sees as its filesystem. PrepareRoot
 * creates the directories first, because the later steps write into them, then the memory report,
 * then /system/bin. The bin directory is filled under a temporary name with copied executables and
 * symlinks chosen by the model's API level, and renamed into place once complete. The first step
 * that fails stops the rest and leaves its reason in *error.
 */
#include "tools/tvsim/android/root_layout.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <system_error>
#include <vector>

#include "tools/tvsim/android/commands.h"
#include "tools/tvsim/android/file_io.h"
#include "tools/tvsim/android/model_store.h"

#ifndef TVSIM_ANDROID_TOOLS_BINARY
#define TVSIM_ANDROID_TOOLS_BINARY ""
#endif

namespace tvsim {
namespace {

namespace fs = std::filesystem;

// The path set at build time wins only while that file exists on this machine; otherwise the tools
// are looked for next to the running executable. The error_code overloads keep a failed lookup
// from throwing, and a missing binary then shows up when CopyExecutable tries to read it.
fs::path ToolsBinary() {
  fs::path built = TVSIM_ANDROID_TOOLS_BINARY;
  std::error_code ignored;
  if (!built.empty() && fs::exists(built, ignored)) return built;
  // An installed zentutv-tvsim keeps the tools beside itself.
  fs::path self = fs::read_symlink("/proc/self/exe", ignored);
  return self.parent_path() / "tvsim-android-tools";
}

// Android's own shell is mksh. Busybox's shell would not do: Debian builds it to run its
// applets whether or not they are in PATH, so a TV could never lack a command.
std::optional<fs::path> StaticMksh() {
  for (const char* candidate :
       {"/usr/lib/x86_64-linux-musl/bin/mksh", "/usr/lib/diet/bin/mksh", "/bin/mksh-static"}) {
    std::error_code ignored;
    if (fs::exists(candidate, ignored)) return fs::path(candidate);
  }
  return {};
}

fs::path Busybox() {
  std::error_code ignored;
  return fs::exists("/bin/busybox", ignored) ? fs::path("/bin/busybox")
                                             : fs::path("/usr/bin/busybox");
}

bool CopyExecutable(const fs::path& from, const fs::path& to, std::string* error) {
  auto bytes = ReadWholeFile(from);
  if (!bytes || !WriteFileAtomically(to, *bytes, 0755)) {
    *error = "cannot install " + from.string() + " into the TV";
    return false;
  }
  return true;
}

bool Link(const char* target, const fs::path& bin, const char* name, std::string* error) {
  std::error_code failure;
  // The target is a bare file name, which resolves in the link's own directory, so the links stay
  // valid when the directory is renamed to bin. Creating a link fails if the name already exists,
  // so a command may not be linked twice for one model.
  fs::create_symlink(target, bin / name, failure);
  if (failure) *error = "cannot link " + std::string(name) + ": " + failure.message();
  return !failure;
}

bool FillBin(const fs::path& bin, const Model& model, std::string* error) {
  const auto mksh = StaticMksh();
  if (!mksh) {
    *error = "no statically linked mksh (Debian package mksh) for the TV's shell";
    return false;
  }
  if (!CopyExecutable(*mksh, bin / "sh", error) ||
      !CopyExecutable(Busybox(), bin / "busybox", error) ||
      !CopyExecutable(ToolsBinary(), bin / "tvsim-android-tools", error)) {
    return false;
  }
  // A command older than its min_api is simply absent: with min_api 23, an API 22 TV gets no link
  // for it.
  for (const AndroidCommand& applet : kShellApplets) {
    if (model.api_level >= applet.min_api && !Link("busybox", bin, applet.name, error))
      return false;
  }
  if (model.has_sha256sum && !Link("busybox", bin, "sha256sum", error)) return false;
  for (const AndroidCommand& tool : kAndroidTools) {
    if (model.api_level >= tool.min_api && !Link("tvsim-android-tools", bin, tool.name, error)) {
      return false;
    }
  }
  return true;
}

// Builds the new /system/bin beside the old one and swaps it in, so commands never see a
// half-filled directory.
bool InstallSystemBin(const fs::path& root, const Model& model, std::string* error) {
  const fs::path bin = root / "system/bin";
  // The process id keeps the scratch directories of two processes apart.
  const fs::path fresh = root / ("system/bin.new-" + std::to_string(getpid()));
  const fs::path old = root / ("system/bin.old-" + std::to_string(getpid()));
  std::error_code failure;
  // Clears what an earlier process with the same id may have left. The next call overwrites this
  // error code, so only its own result is tested.
  fs::remove_all(fresh, failure);
  fs::create_directories(fresh, failure);
  if (failure || !FillBin(fresh, model, error)) {
    // FillBin sets its own reason, which must not be overwritten; an empty *error means creating
    // the directory failed. This relies on the caller passing in an empty string.
    if (error->empty()) *error = "cannot create " + fresh.string();
    fs::remove_all(fresh, failure);
    return false;
  }
  // The old directory has to move away first, because rename cannot replace a directory that still
  // has entries.
  fs::rename(bin, old, failure);  // absent on the first run
  fs::rename(fresh, bin, failure);
  if (failure) {
    *error = "cannot install /system/bin: " + failure.message();
    return false;
  }
  fs::remove_all(old, failure);
  return true;
}

bool WriteMeminfo(const fs::path& root, const Model& model, std::string* error) {
  const int64_t total = model.mem_total_kb;
  std::string text;
  // The kernel's layout: the label padded to 16 columns, the value right-aligned in 8.
  auto line = [&text](const char* key, int64_t kb) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%-16s%8lld kB\n", key, static_cast<long long>(kb));
    text += buffer;
  };
  // For a total of 1048576 kB this reports 262144 free, 524288 available, 16384 in buffers and
  // 209715 cached; the integer divisions round down.
  line("MemTotal:", total);
  line("MemFree:", total / 4);
  line("MemAvailable:", total / 2);
  line("Buffers:", total / 64);
  line("Cached:", total / 5);
  if (!WriteFileAtomically(root / "proc/meminfo", text, 0444)) {
    *error = "cannot write /proc/meminfo";
    return false;
  }
  return true;
}

bool CreateDirectories(const fs::path& root, std::string* error) {
  // These names have no leading slash on purpose: joining an absolute path with / would discard
  // the root and point at the host's own directories.
  for (const char* directory : {"system/bin", "system/app", "data/app", "data/local/tmp", kModelDir,
                                "proc", "dev", "sdcard"}) {
    std::error_code failure;
    fs::create_directories(root / directory, failure);
    if (failure) {
      *error = "cannot create " + (root / directory).string() + ": " + failure.message();
      return false;
    }
  }
  for (const char* device : kBoundDevices) {
    // A bind mount needs an existing file to land on. Placeholders already there are left alone,
    // so a rerun does not touch them.
    if (!fs::exists(root / device) && !WriteFileAtomically(root / device, "", 0666)) {
      *error = std::string("cannot create the placeholder ") + device;
      return false;
    }
  }
  return true;
}

}  // namespace

bool PrepareRoot(const fs::path& root, const Model& model, std::string* error) {
  return CreateDirectories(root, error) && WriteMeminfo(root, model, error) &&
         InstallSystemBin(root, model, error);
}

}  // namespace tvsim
