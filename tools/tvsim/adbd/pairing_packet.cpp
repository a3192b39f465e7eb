#include "tools/tvsim/adbd/pairing_packet.h"

#include "platform/cursor.h"

namespace tvsim {

std::optional<PairingHeader> ParsePairingHeader(zentutv::ByteSpan bytes, std::string* why) {
  zentutv::ByteCursor cursor(bytes);
  PairingHeader header;
  if (!cursor.ReadU8(&header.version) || !cursor.ReadU8(&header.type) ||
      !cursor.ReadU32BE(&header.size)) {
    *why = "short pairing header";
    return std::nullopt;
  }
  if (header.version != kPairingVersion) {
    *why = "pairing packet version " + std::to_string(header.version);
  } else if (header.type != kPairingSpake2Message && header.type != kPairingPeerInfo) {
    *why = "pairing packet type " + std::to_string(header.type);
  } else if (header.size == 0 || header.size > kPairingMaxPayload) {
    *why = "pairing packet size " + std::to_string(header.size);
  } else {
    return header;
  }
  return std::nullopt;
}

zentutv::Bytes EncodePairingPacket(uint8_t type, zentutv::ByteSpan payload) {
  zentutv::Bytes out = {kPairingVersion, type};
  zentutv::AppendU32BE(out, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

}  // namespace tvsim
