#pragma once

#include <cstdint>
#include <span>

#include "tools/tvsim/adbd/transport.h"

namespace tvsim {

// Reads exactly `out.size()` bytes, waiting as long as it takes; false when the host closes,
// the transport fails or `stop_fd` becomes readable first. For the few places that must
// not read past a boundary (the plain messages before TLS, pairing packets).
bool ReadExactly(Transport& transport, std::span<uint8_t> out, int stop_fd);

}  // namespace tvsim
