#pragma once

// The peer info records of Android's pairing: 8192 bytes, a type byte and 8191 data bytes
// holding NUL-terminated text. The host sends its public key (type 0), the TV its GUID
// (type 1).

#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "tools/tvsim/adbd/adb_public_key.h"
#include "tools/tvsim/adbd/wireless_options.h"

namespace tvsim {

inline constexpr size_t kPeerInfoSize = 8192;
inline constexpr uint8_t kPeerInfoRsaPublicKey = 0;
inline constexpr uint8_t kPeerInfoDeviceGuid = 1;

// The host's key from its decrypted peer info; none with `why` for a wrong size or type,
// text without a NUL, or a key Android could not use.
std::optional<AdbPublicKey> ParseHostPeerInfo(zentutv::ByteSpan plaintext, std::string* why);

// The TV's peer info for `guid`, broken as `faults` ask (empty GUID, no NUL anywhere).
zentutv::Bytes DevicePeerInfo(std::string_view guid, const PairingFaults& faults);

}  // namespace tvsim
