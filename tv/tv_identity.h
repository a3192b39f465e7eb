#pragma once

// The stable identity of a TV and its current user, which keys what the assistant remembers
// about that TV.

#include <cstdint>
#include <optional>
#include <string>

#include "adb/link.h"

namespace zentutv {

// The Android ID lower-cased, or none when it is missing, malformed, all zeros or the one
// value many old devices share. Pure; any thread.
std::optional<std::string> UsableAndroidID(const std::optional<std::string>& value);

// Base64 (padded, one line) of the SHA-256 of "ZentuTV/iOS/<user>/<model>/<android id>".
// The text is fixed: stored data is keyed by it. Pure; any thread.
std::string TVIdentity(int64_t user, const std::string& model, const std::string& android_id);

// Reads the Android ID of `user` and gives the identity, or none when the ID is unusable.
// Runs on the link's worker.
std::optional<std::string> ReadTVIdentity(TVLink& link, int64_t user, int64_t api,
                                          const std::string& model);

}  // namespace zentutv
