#include "tools/tvsim/android/android_tv.h"

#include <dirent.h>
#include <sys/stat.h>

#include <system_error>

#include "platform/bytes.h"
#include "tools/tvsim/android/file_io.h"
#include "tools/tvsim/android/model_store.h"
#include "tools/tvsim/android/root_layout.h"
#include "tools/tvsim/android/seed.h"
#include "tools/tvsim/android/tv_path.h"

namespace tvsim {
namespace {

namespace fs = std::filesystem;

std::optional<Json> ReadSeed(const std::optional<fs::path>& seed_json, std::string* error) {
  if (!seed_json) return Json::object();
  auto text = ReadWholeFile(*seed_json);
  if (!text) {
    *error = "cannot read the seed " + seed_json->string();
    return {};
  }
  Json seed = Json::parse(*text, nullptr, false);
  if (seed.is_discarded()) {
    *error = "the seed " + seed_json->string() + " is not JSON";
    return {};
  }
  return seed;
}

// The model of the state directory, made from the profile and seed when there is none.
std::optional<Model> LoadOrCreate(const fs::path& root, const std::optional<fs::path>& seed_json,
                                  const AndroidOptions& options, std::string* error) {
  std::error_code failure;
  fs::create_directories(root / kModelDir, failure);
  if (failure) {
    *error = "cannot create " + (root / kModelDir).string() + ": " + failure.message();
    return {};
  }
  auto lock = ModelLock::Take(root, true, error);
  if (!lock) return {};
  if (fs::exists(root / kModelFile, failure)) return LoadModel(root, error);
  auto seed = ReadSeed(seed_json, error);
  if (!seed) return {};
  auto model = SeedState(root, options, *seed, error);
  if (!model || !SaveModel(root, *model, error)) return {};
  return model;
}

// `skip` is what a seed would rebuild by itself; such files stay out of the dump.
void AddFile(const fs::path& root, const std::string& tv_path, Json* files,
             const zentutv::Bytes& skip = {}) {
  auto host = ResolveInRoot(root, tv_path);
  auto bytes = host ? ReadWholeFile(*host) : std::nullopt;
  if (!bytes || (!skip.empty() && *bytes == zentutv::AsText(skip))) return;
  (*files)[tv_path] = zentutv::Base64Encode(zentutv::AsBytes(*bytes));
}

// Regular files below a TV directory, recursively.
void AddTree(const fs::path& root, const std::string& tv_directory, Json* files) {
  std::error_code failure;
  auto host = ResolveInRoot(root, tv_directory);
  if (!host) return;
  for (fs::recursive_directory_iterator it(*host, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (!it->is_regular_file(failure) || it->is_symlink(failure)) continue;
    AddFile(root, tv_directory + "/" + fs::relative(it->path(), *host, failure).string(), files);
  }
}

}  // namespace

std::optional<AndroidTV> AndroidTV::Open(const fs::path& state_dir,
                                         const std::optional<fs::path>& seed_json,
                                         const AndroidOptions& options, std::string* error) {
  AndroidTV tv;
  std::error_code failure;
  tv.state_dir_ = fs::absolute(state_dir, failure);
  if (failure) {
    *error = "bad state directory " + state_dir.string();
    return {};
  }
  tv.root_ = tv.state_dir_ / "root";
  tv.options_ = options;
  auto model = LoadOrCreate(tv.root_, seed_json, options, error);
  if (!model || !PrepareRoot(tv.root_, *model, error)) return {};
  return tv;
}

bool AndroidTV::SetInstallerAnswers(const InstallerAnswers& answers, std::string* error) const {
  return WriteInstallerAnswers(root_, answers, error);
}

std::string AndroidTV::DumpJSON(DumpAPKs apks) const {
  std::string error;
  auto lock = ModelLock::Take(root_, false, &error);
  auto model = lock ? LoadModel(root_, &error) : std::nullopt;
  if (!model) return "{}\n";
  Json json = ModelToJson(*model);
  Json files = Json::object();
  for (const InstalledPackage& package : model->packages) {
    const zentutv::Bytes skip =
        apks == DumpAPKs::kEvery ? zentutv::Bytes() : PackageFixtureAPK(package);
    for (const std::string& apk : package.apks) AddFile(root_, apk, &files, skip);
  }
  AddTree(root_, "/data/local/tmp", &files);
  json["files"] = files;
  return JsonText(json);
}

std::optional<std::string> AndroidTV::SaveModelText() const {
  std::string error;
  auto lock = ModelLock::Take(root_, false, &error);
  if (!lock) return {};
  return ReadWholeFile(root_ / kModelFile);
}

bool AndroidTV::RestoreModelText(const std::string& text) const {
  std::string error;
  auto lock = ModelLock::Take(root_, true, &error);
  return lock && WriteFileAtomically(root_ / kModelFile, text, 0600);
}

std::string AndroidTV::DeviceBanner() const {
  std::string error;
  auto lock = ModelLock::Take(root_, false, &error);
  auto model = lock ? LoadModel(root_, &error) : std::nullopt;
  if (!model) return "device::";
  auto property = [&model](const char* key) {
    auto it = model->properties.find(key);
    return it == model->properties.end() ? std::string() : it->second;
  };
  return "device::ro.product.name=" + property("ro.product.name") +
         ";ro.product.model=" + model->model +
         ";ro.product.device=" + property("ro.product.device") + ";";
}

std::string AndroidTV::Property(const std::string& key) const {
  std::string error;
  auto lock = ModelLock::Take(root_, false, &error);
  auto model = lock ? LoadModel(root_, &error) : std::nullopt;
  if (!model) return {};
  auto it = model->properties.find(key);
  return it == model->properties.end() ? std::string() : it->second;
}

std::optional<fs::path> AndroidTV::HostPath(const std::string& tv_path) const {
  return ResolveInRoot(root_, tv_path);
}

}  // namespace tvsim
