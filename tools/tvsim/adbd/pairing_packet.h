#pragma once

// Packets of Android's pairing protocol, inside the pairing port's TLS session: version
// (1 byte, 1), type (1 byte), payload size (4 bytes, big-endian unlike the rest of ADB),
// then the payload.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/bytes.h"

namespace tvsim {

inline constexpr uint8_t kPairingVersion = 1;
inline constexpr uint8_t kPairingSpake2Message = 0;
inline constexpr uint8_t kPairingPeerInfo = 1;
inline constexpr size_t kPairingHeaderSize = 6;
inline constexpr uint32_t kPairingMaxPayload = 16384;

struct PairingHeader {
  uint8_t version = 0;
  uint8_t type = 0;
  uint32_t size = 0;
};

// Reads a header and refuses what a device refuses: another version, an unknown type, a
// size of 0 or above 16384. `why` says which.
std::optional<PairingHeader> ParsePairingHeader(zentutv::ByteSpan bytes, std::string* why);

// Header and payload as they go on the wire.
zentutv::Bytes EncodePairingPacket(uint8_t type, zentutv::ByteSpan payload);

}  // namespace tvsim
