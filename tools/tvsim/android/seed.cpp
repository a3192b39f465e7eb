#include "tools/tvsim/android/seed.h"

#include <system_error>

#include "platform/bytes.h"
#include "platform/random.h"
#include "tools/tvsim/android/android_tv.h"
#include "tools/tvsim/android/apk_paths.h"
#include "tools/tvsim/android/component.h"
#include "tools/tvsim/android/file_io.h"
#include "tools/tvsim/android/fixture_apk.h"
#include "tools/tvsim/android/profiles.h"
#include "tools/tvsim/android/tv_path.h"

namespace tvsim {
namespace {

namespace fs = std::filesystem;

// Entries without a string name are skipped. The pointer refers into the array, so it must not be
// used after a push_back, which may move the elements.
Json* FindPackageJson(Json& packages, const std::string& name) {
  for (Json& package : packages) {
    auto it = package.find("name");
    if (it != package.end() && it->is_string() && it->get_ref<const std::string&>() == name) {
      return &package;
    }
  }
  return nullptr;
}

// Seed packages merge into the profile's by name; new ones default to every user.
bool MergePackages(const Json& seed_packages, Json* model, std::string* error) {
  if (!seed_packages.is_array()) {
    *error = "seed: packages must be a list";
    return false;
  }
  Json& packages = (*model)["packages"];
  for (const Json& seed_package : seed_packages) {
    auto name = seed_package.is_object() ? seed_package.find("name") : seed_package.end();
    if (!seed_package.is_object() || name == seed_package.end() || !name->is_string()) {
      *error = "seed: every package needs a name";
      return false;
    }
    // Each member given replaces the old one whole: a seed with users [0] drops the other users of
    // that package, while members it leaves out keep the profile's values. New packages join the
    // same array, so a name repeated in the seed merges into its first entry.
    if (Json* existing = FindPackageJson(packages, name->get_ref<const std::string&>())) {
      for (auto it = seed_package.begin(); it != seed_package.end(); ++it) {
        (*existing)[it.key()] = it.value();
      }
      continue;
    }
    Json added = seed_package;
    if (!added.contains("users")) {
      added["users"] = Json::array();
      // These are the merged model's users, because SeedState lays the seed's own users over the
      // profile before calling this.
      for (const Json& user : (*model)["users"]) {
        if (user.is_object() && user.contains("id")) added["users"].push_back(user.at("id"));
      }
    }
    packages.push_back(added);
  }
  return true;
}

// Deterministic path tokens for seeded packages, so the same seed gives the same paths.
PathTokens SeedTokens(const InstalledPackage& package) {
  PathTokens tokens{};
  // The name and version code are hashed into a 64-bit state, which is then stepped once per token
  // byte. Unsigned arithmetic wraps, so the result is the same on every run, and the top byte is
  // taken because the low bits of such a generator repeat soonest.
  uint64_t state = 0xcbf29ce484222325ull ^ static_cast<uint64_t>(package.version_code);
  for (char c : package.name) state = (state ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
  for (uint8_t& byte : tokens) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    byte = static_cast<uint8_t>(state >> 56);
  }
  return tokens;
}

void CompleteIdentities(Model* model) {
  for (InstalledPackage& package : model->packages) {
    // App id 0 counts as unset. Ids are handed out in list order, each call seeing the ones
    // already assigned.
    if (package.app_id == 0) package.app_id = model->NextAppId();
    if (package.apks.empty()) {
      package.apks = {InstalledApkPath(model->api_level, package.name, SeedTokens(package))};
    }
  }
}

std::vector<std::string> ClassNames(const std::vector<std::string>& components) {
  std::vector<std::string> classes;
  for (const std::string& component : components)
    classes.push_back(component.substr(component.find('/') + 1));
  return classes;
}

bool WriteTVFile(const fs::path& root, const std::string& tv_path, std::string_view data,
                 std::string* error) {
  auto host = ResolveInRoot(root, tv_path);
  std::error_code failure;
  if (host) fs::create_directories(host->parent_path(), failure);
  if (!host || failure || !WriteFileAtomically(*host, data, 0644)) {
    *error = "seed: cannot write " + tv_path;
    return false;
  }
  return true;
}

bool WriteSeedFiles(const fs::path& root, const Json& files, std::string* error) {
  if (!files.is_object()) {
    *error = "seed: files must map paths to base64";
    return false;
  }
  for (auto it = files.begin(); it != files.end(); ++it) {
    auto bytes =
        it->is_string() ? zentutv::Base64Decode(it->get_ref<const std::string&>()) : std::nullopt;
    if (!bytes) {
      *error = "seed: file " + it.key() + " is not base64";
      return false;
    }
    if (!WriteTVFile(root, it.key(), zentutv::AsText(*bytes), error)) return false;
  }
  return true;
}

// Every APK the model names exists; missing ones are built from the package's fields.
bool WriteMissingAPKs(const fs::path& root, const Model& model, std::string* error) {
  for (const InstalledPackage& package : model.packages) {
    // One APK is built per package, and each of its missing paths receives the same bytes.
    const zentutv::Bytes apk = PackageFixtureAPK(package);
    for (const std::string& path : package.apks) {
      auto host = ResolveInRoot(root, path);
      std::error_code failure;
      if (host && fs::exists(*host, failure)) continue;
      if (!WriteTVFile(root, path, zentutv::AsText(apk), error)) return false;
    }
  }
  return true;
}

std::string RandomAndroidId() {
  uint8_t bytes[8] = {};
  if (!zentutv::RandomBytes(bytes)) bytes[0] = 1;  // any non-zero id serves a simulator
  return zentutv::HexEncode(bytes);
}

void CompleteSettings(Model* model) {
  for (const AndroidUser& user : model->users) {
    // emplace keeps an android_id that the seed already supplied; only a user without one gets the
    // random value.
    model->secure_settings[user.id].emplace("android_id", RandomAndroidId());
  }
  for (const InstalledPackage& package : model->packages) RestrictSideloadedApp(model, package);
}

}  // namespace

zentutv::Bytes PackageFixtureAPK(const InstalledPackage& package) {
  FixtureAPK apk;
  apk.manifest.package = package.name;
  apk.manifest.version_code = package.version_code;
  apk.manifest.version_name = package.version_name;
  apk.manifest.min_sdk = package.min_sdk;
  apk.manifest.target_sdk = package.target_sdk;
  apk.manifest.signer = package.signer;
  apk.manifest.abis = package.abis;
  apk.manifest.home_activities = ClassNames(package.home_activities);
  apk.manifest.activities = ClassNames(package.activities);
  apk.manifest.accessibility_services = ClassNames(package.accessibility_services);
  apk.manifest.notification_listeners = ClassNames(package.notification_listeners);
  return BuildFixtureAPK(apk);
}

std::optional<Model> SeedState(const fs::path& root, const AndroidOptions& options,
                               const std::optional<Json>& seed, std::string* error) {
  std::optional<Model> profile = ProfileModel(options);
  if (!profile) {
    *error = "unknown profile " + options.profile;
    return {};
  }
  Json merged = ModelToJson(*profile);
  Json patch = seed.value_or(Json::object());
  if (!patch.is_object()) {
    *error = "seed: not a JSON object";
    return {};
  }
  // Both members leave the patch before the overlay: packages would replace the profile's whole
  // list instead of merging by name, and files holds file contents rather than model state.
  const Json packages = patch.contains("packages") ? patch["packages"] : Json::array();
  const Json files = patch.contains("files") ? patch["files"] : Json::object();
  patch.erase("packages");
  patch.erase("files");
  // Members replace the profile's whole, so a dump given back as a seed reproduces its state.
  for (auto it = patch.begin(); it != patch.end(); ++it) merged[it.key()] = it.value();
  if (!MergePackages(packages, &merged, error)) return {};
  std::optional<Model> model = ModelFromJson(merged, error);
  if (!model) return {};
  // Paths must be filled in before any APK is written, since WriteMissingAPKs visits only the
  // paths a package lists.
  CompleteIdentities(&*model);
  CompleteSettings(&*model);
  // Seed files go first, so that an APK whose bytes the seed supplies is found and not generated.
  if (!WriteSeedFiles(root, files, error) || !WriteMissingAPKs(root, *model, error)) return {};
  return model;
}

}  // namespace tvsim
