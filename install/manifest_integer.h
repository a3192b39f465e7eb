#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace zentutv {

// The integer a catalog number stands for, or 0 when it is not a JSON number (booleans are
// not), is not a whole number, or lies outside [min, max]. Every caller's min is 1 or more, so
// 0 always means invalid. Pure; any thread.
int64_t ManifestInteger(const nlohmann::json& value, int64_t min, int64_t max);

}  // namespace zentutv
