#pragma once

#include <cstdint>

#include "platform/bytes.h"

namespace tvsim {

// The ZIP (IEEE 802.3) CRC-32 of `bytes`.
uint32_t Crc32(zentutv::ByteSpan bytes);

}  // namespace tvsim
