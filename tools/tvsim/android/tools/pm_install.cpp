#include <sys/random.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

#include "tools/tvsim/android/apk_paths.h"
#include "tools/tvsim/android/file_io.h"
#include "tools/tvsim/android/fixture_apk.h"
#include "tools/tvsim/android/installer_answers.h"
#include "tools/tvsim/android/tools/accessibility.h"
#include "tools/tvsim/android/tools/package_removal.h"
#include "tools/tvsim/android/tools/tools.h"

namespace tvsim {
namespace {

constexpr int kSessionInstallApi = 23;    // no more "pkg:" line
constexpr int kReplaceByDefaultApi = 24;  // "-r" became the default
constexpr int kDetailedFailureApi = 28;   // failures carry a reason after the code
constexpr int kNativeAbiApi = 21;
constexpr int kUpdateIncompatibleApi = 21;  // before, a signer change failed as a parse error

struct InstallRequest {
  std::string path;
  int user = kAllUsers;
  bool replace = false;
  bool downgrade = false;
};

// Prints "Failure [CODE]" or, where Android explains, "Failure [CODE: reason]".
int Failure(ToolRun& run, const std::string& code, const std::string& reason) {
  const bool detailed = run.api() >= kDetailedFailureApi && !reason.empty();
  run.Out("Failure [" + code + (detailed ? ": " + reason : "") + "]\n");
  return 1;
}

std::vector<std::string> DeviceABIs(const Model& model) {
  if (!model.abilist.empty()) return model.abilist;
  std::vector<std::string> abis;
  for (const std::string& abi : {model.abi, model.abi2}) {
    if (!abi.empty()) abis.push_back(abi);
  }
  return abis;
}

bool SharesABI(const Model& model, const std::vector<std::string>& apk_abis) {
  if (apk_abis.empty()) return true;
  const auto device = DeviceABIs(model);
  return std::any_of(apk_abis.begin(), apk_abis.end(), [&](const std::string& abi) {
    return std::find(device.begin(), device.end(), abi) != device.end();
  });
}

bool ReadRequest(ToolRun& run, ArgReader& reader, InstallRequest* request) {
  while (reader.AtOption()) {
    const std::string option = *reader.Next();
    if (option == "-r") {
      request->replace = true;
    } else if (option == "-d") {
      request->downgrade = true;
    } else if (option == "--user" && run.api() >= 17) {
      auto value = reader.Next();
      auto user = value ? ParseUserValue(*value, run.model(), true) : std::nullopt;
      if (!user || (*user != kAllUsers && run.model().FindUser(*user) == nullptr)) {
        run.Err("Error: Invalid user: " + value.value_or("") + "\n");
        return false;
      }
      request->user = *user;
    } else if (option != "-g" && option != "-t" && option != "-f") {
      run.Err("Error: Unknown option: " + option + "\n");
      return false;
    }
  }
  auto path = reader.Next();
  if (!path) {
    run.Err("Error: no package specified\n");
    return false;
  }
  request->path = *path;
  return true;
}

std::string NewApkPath(const Model& model, const std::string& package,
                       const InstalledPackage* existing) {
  PathTokens tokens{};
  if (getrandom(tokens.data(), tokens.size(), 0) != static_cast<ssize_t>(tokens.size())) {
    for (size_t i = 0; i < tokens.size(); ++i) tokens[i] = static_cast<uint8_t>(i * 37 + getpid());
  }
  std::string path = InstalledApkPath(model.api_level, package, tokens);
  // Older Androids alternate the "-1"/"-2" suffix between an app and its update.
  const size_t number = path.rfind("-1");
  if (existing != nullptr && existing->base_apk() == path && number != std::string::npos) {
    path.replace(number, 2, "-2");
  }
  return path;
}

bool StoreApk(const std::string& tv_path, const std::string& bytes) {
  std::error_code failure;
  std::filesystem::create_directories(std::filesystem::path(tv_path).parent_path(), failure);
  return !failure && WriteFileAtomically(tv_path, bytes, 0644);
}

std::vector<std::string> Components(const FixtureManifest& manifest,
                                    const std::vector<std::string>& classes) {
  std::vector<std::string> components;
  for (const std::string& cls : classes)
    components.push_back(ManifestComponent(manifest.package, cls));
  return components;
}

std::vector<int> TargetUsers(const Model& model, const InstallRequest& request) {
  if (request.user != kAllUsers) return {request.user};
  std::vector<int> users;
  for (const AndroidUser& user : model.users) users.push_back(user.id);
  return users;
}

void Apply(Model& model, const FixtureManifest& manifest, const InstallRequest& request,
           const std::string& apk_path) {
  InstalledPackage* package = model.FindPackage(manifest.package);
  const bool is_new = package == nullptr;
  if (is_new) {
    package = &model.packages.emplace_back();
    package->name = manifest.package;
    package->app_id = model.NextAppId();
  } else {
    if (!package->system) {
      for (const std::string& old : package->apks) DeleteInstalledApk(old);
    }
    package->updated_system = package->system;
  }
  package->version_code = manifest.version_code;
  package->version_name = manifest.version_name;
  package->min_sdk = manifest.min_sdk;
  package->target_sdk = manifest.target_sdk;
  package->abis = manifest.abis;
  package->signer = manifest.signer;
  package->apks = {apk_path};
  package->home_activities = Components(manifest, manifest.home_activities);
  package->activities = Components(manifest, manifest.activities);
  package->accessibility_services = Components(manifest, manifest.accessibility_services);
  package->notification_listeners = Components(manifest, manifest.notification_listeners);
  std::vector<int> added;
  for (int user : TargetUsers(model, request)) {
    if (!model.InstalledFor(*package, user)) added.push_back(user);
  }
  // No restricted settings here: Android 13 and 14 restrict only apps an installer marks as
  // coming from a downloaded or local file, and a shell install is neither.
  package->users.insert(package->users.end(), added.begin(), added.end());
  for (int user : package->users) SyncAccessibilityEnabled(&model, user);
}

// The user's answer to the confirmation and the verifier's verdict; 0 to go on. pm waits
// for the user while it holds the model lock, as nothing else of the TV's state moves then.
int AskUserAndVerifier(ToolRun& run, const InstallerAnswers& answers) {
  using Confirm = InstallerAnswers::Confirm;
  if (answers.confirm == Confirm::kNever) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));  // until the host gives up
  }
  if (answers.confirm == Confirm::kAfterDelay) std::this_thread::sleep_for(answers.confirm_delay);
  if (answers.confirm == Confirm::kReject) {
    return Failure(run, "INSTALL_FAILED_ABORTED", "User rejected permissions");
  }
  if (answers.verification_fails) return Failure(run, "INSTALL_FAILED_VERIFICATION_FAILURE", "");
  return 0;
}

// Android's checks in the order its installer makes them.
int Check(ToolRun& run, const InstallRequest& request, const std::optional<std::string>& bytes,
          const std::optional<FixtureManifest>& manifest, const InstallerAnswers& answers) {
  const Model& model = run.model();
  const auto& restrictions = model.device_policy.user_restrictions;
  if (std::find(restrictions.begin(), restrictions.end(), "no_install_apps") !=
      restrictions.end()) {
    return Failure(run, "INSTALL_FAILED_USER_RESTRICTED",
                   "User is restricted from installing apps");
  }
  if (!bytes) {
    return Failure(run, "INSTALL_FAILED_INVALID_URI", "Can't open file: " + request.path);
  }
  if (!manifest) {
    if (run.api() < kNativeAbiApi) return Failure(run, "INSTALL_FAILED_INVALID_APK", "");
    return Failure(run, "INSTALL_PARSE_FAILED_NOT_APK",
                   "Failed to parse " + request.path + ": Failed to read manifest");
  }
  if (manifest->min_sdk > model.api_level) {
    return Failure(run, "INSTALL_FAILED_OLDER_SDK",
                   "Failed parse during installPackageLI: Requires newer sdk version #" +
                       std::to_string(manifest->min_sdk) + " (current version is #" +
                       std::to_string(model.api_level) + ")");
  }
  if (const int status = AskUserAndVerifier(run, answers); status != 0) return status;
  if (static_cast<int64_t>(bytes->size()) > model.storage_free_bytes) {
    return Failure(run, "INSTALL_FAILED_INSUFFICIENT_STORAGE", "Failed to allocate space");
  }
  if (!SharesABI(model, manifest->abis)) {
    if (run.api() < kNativeAbiApi) return Failure(run, "INSTALL_FAILED_CPU_ABI_INCOMPATIBLE", "");
    return Failure(run, "INSTALL_FAILED_NO_MATCHING_ABIS",
                   "Failed to extract native libraries, res=-113");
  }
  const InstalledPackage* existing = model.FindPackage(manifest->package);
  if (existing == nullptr) return 0;
  if (!request.replace && run.api() < kReplaceByDefaultApi) {
    return Failure(run, "INSTALL_FAILED_ALREADY_EXISTS",
                   "Attempt to re-install " + manifest->package + " without first uninstalling.");
  }
  if (existing->signer != manifest->signer && run.api() < kUpdateIncompatibleApi) {
    return Failure(run, "INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES", "");
  }
  if (existing->signer != manifest->signer) {
    return Failure(run, "INSTALL_FAILED_UPDATE_INCOMPATIBLE",
                   "Package " + manifest->package +
                       " signatures do not match previously installed version; ignoring!");
  }
  if (manifest->version_code < existing->version_code && !request.downgrade) {
    return Failure(run, "INSTALL_FAILED_VERSION_DOWNGRADE",
                   "Downgrade detected: Update version code " +
                       std::to_string(manifest->version_code) + " is older than current " +
                       std::to_string(existing->version_code));
  }
  return 0;
}

}  // namespace

int RunPackageInstall(ToolRun& run, ArgReader& reader) {
  InstallRequest request;
  if (!ReadRequest(run, reader, &request)) return 1;
  if (run.api() < kSessionInstallApi) run.Out("\tpkg: " + request.path + "\n");
  const auto bytes = ReadWholeFile(request.path);
  const auto manifest =
      bytes ? ReadFixtureAPK(zentutv::AsBytes(*bytes)) : std::optional<FixtureManifest>();
  const std::optional<InstallerAnswers> answers = ReadInstallerAnswers("/");
  if (!answers) return Failure(run, "INSTALL_FAILED_INTERNAL_ERROR", "installer settings");
  if (const int status = Check(run, request, bytes, manifest, *answers); status != 0) {
    return status;
  }
  if (answers->keep_old) {
    run.Out("Success\n");
    return answers->exit_status;
  }
  Model& model = run.model();
  const std::string apk_path =
      NewApkPath(model, manifest->package, model.FindPackage(manifest->package));
  if (!StoreApk(apk_path, *bytes)) {
    return Failure(run, "INSTALL_FAILED_INSUFFICIENT_STORAGE", "Failed to copy package");
  }
  Apply(model, *manifest, request, apk_path);
  run.Changed();
  run.Out("Success\n");
  return answers->exit_status;
}

}  // namespace tvsim
