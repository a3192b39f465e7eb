#pragma once

#include <string>

#include "platform/bytes.h"

namespace zentutv {

// The SHA-256 of `bytes` as 64 lower-case hex digits. Pure; any thread.
std::string SHA256Hex(ByteSpan bytes);

}  // namespace zentutv
