#pragma once

// The state of a new simulated TV: the profile's model, a seed laid over it, and every file
// the model names written into the TV's root.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "tools/tvsim/android/json_fields.h"
#include "tools/tvsim/android/model.h"

namespace tvsim {

struct AndroidOptions;

// The fixture APK a package's fields describe; what a seed gets when it names no bytes.
zentutv::Bytes PackageFixtureAPK(const InstalledPackage& package);

// Expects the model lock to be held. The seed's form is described at AndroidTV::Open.
std::optional<Model> SeedState(const std::filesystem::path& root, const AndroidOptions& options,
                               const std::optional<Json>& seed, std::string* error);

}  // namespace tvsim
