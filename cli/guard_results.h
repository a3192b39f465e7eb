#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tv/guard_permission.h"

namespace zentutv {

// "title · state label" of one guard result, as the results screen heads it. Pure.
std::string GuardResultHeading(const ZentuTVGuardPermissionResult& result);

// One result as the JSON forms print it. Pure.
nlohmann::json GuardResultJSON(const ZentuTVGuardPermissionResult& result);

}  // namespace zentutv
