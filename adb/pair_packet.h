#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <optional>

#include "platform/bytes.h"

namespace zentutv {

inline constexpr uint8_t kPairPacketSpake2 = 0;
inline constexpr uint8_t kPairPacketPeerInfo = 1;

// Sends one pairing packet over `tls` and reads the TV's answer: its payload when it has
// version 1, the same type and 1 to `max_reply` bytes; none otherwise or on any transfer
// failure (8 s each). Runs on the pairing worker.
std::optional<Bytes> ExchangePairPacket(SSL* tls, uint8_t type, ByteSpan payload,
                                        uint32_t max_reply);

}  // namespace zentutv
