#pragma once

// The Android state a new simulated TV starts from: one profile per API level, shaped by
// the command-line switches.

#include <optional>
#include <string>
#include <vector>

#include "tools/tvsim/android/model.h"

namespace tvsim {

struct AndroidOptions;

// api16, api19, api22, api25, api28, api29, api30, api33, api34, api35
const std::vector<std::string>& ProfileNames();
// None for an unknown profile name.
std::optional<Model> ProfileModel(const AndroidOptions& options);

}  // namespace tvsim
