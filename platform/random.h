#pragma once

#include <cstdint>
#include <span>

namespace zentutv {

// Fills `out` with cryptographically random bytes. Safe from any thread.
bool RandomBytes(std::span<uint8_t> out);

}  // namespace zentutv
