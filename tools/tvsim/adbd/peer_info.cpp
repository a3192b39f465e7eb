#include "tools/tvsim/adbd/peer_info.h"

#include <algorithm>

#include "platform/cursor.h"

namespace tvsim {

std::optional<AdbPublicKey> ParseHostPeerInfo(zentutv::ByteSpan plaintext, std::string* why) {
  zentutv::ByteCursor cursor(plaintext);
  uint8_t type = 0;
  zentutv::ByteSpan data;
  if (plaintext.size() != kPeerInfoSize || !cursor.ReadU8(&type) ||
      !cursor.ReadBytes(kPeerInfoSize - 1, &data)) {
    *why = "peer info of " + std::to_string(plaintext.size()) + " bytes";
    return std::nullopt;
  }
  if (type != kPeerInfoRsaPublicKey) {
    *why = "peer info of type " + std::to_string(type) + " instead of an RSA public key";
    return std::nullopt;
  }
  const auto nul = std::find(data.begin(), data.end(), uint8_t{0});
  if (nul == data.end()) {
    *why = "public key text without a terminating NUL";
    return std::nullopt;
  }
  const size_t length = static_cast<size_t>(nul - data.begin());
  return ParseAdbPublicKey(zentutv::AsText(data.first(length)), why);
}

zentutv::Bytes DevicePeerInfo(std::string_view guid, const PairingFaults& faults) {
  zentutv::Bytes info(kPeerInfoSize, 0);
  info[0] = kPeerInfoDeviceGuid;
  // Leaves at least one NUL after the text unless a fault takes it away.
  const size_t length = std::min(guid.size(), kPeerInfoSize - 2);
  std::copy_n(guid.begin(), length, info.begin() + 1);
  if (faults.empty_guid) std::fill(info.begin() + 1, info.end(), uint8_t{0});
  if (faults.guid_without_nul) std::fill(info.begin() + 1 + length, info.end(), uint8_t{'x'});
  return info;
}

}  // namespace tvsim
