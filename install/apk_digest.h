#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/bytes.h"

namespace zentutv {

// The SHA-256 of all of `bytes` as 64 lower-case hex digits; none when the bytes are absent,
// shorter than 4 bytes or longer than kMaxAPKBytes. Pure; any thread.
std::optional<std::string> InstallAPKSHA256(const std::optional<Bytes>& bytes);
// The same for bytes that may be null.
std::optional<std::string> InstallAPKSHA256(const std::shared_ptr<const Bytes>& bytes);

}  // namespace zentutv
