/*
 * Carries out one request and reply of the pairing protocol over TLS. Each packet is a 6-byte
 * header (version, type, big-endian payload size) followed by the payload, and the reply is read
 * in the same two steps.
 */
#include "adb/pair_packet.h"

#include <array>

#include "adb/frame.h"
#include "adb/transfer.h"
#include "platform/cursor.h"

namespace zentutv {
namespace {

constexpr uint8_t kPairVersion = 1;
constexpr size_t kPairHeaderSize = 6;

// TransferTLS takes a writable buffer because it also receives, so the read-only bytes are copied
// first.
bool Send(SSL* tls, ByteSpan bytes) {
  Bytes copy(bytes.begin(), bytes.end());
  return TransferTLS(tls, copy, Direction::kSend, kFrameTransferSeconds);
}

}  // namespace

std::optional<Bytes> ExchangePairPacket(SSL* tls, uint8_t type, ByteSpan payload,
                                        uint32_t max_reply) {
  Bytes header = {kPairVersion, type};
  AppendU32BE(header, static_cast<uint32_t>(payload.size()));
  if (!Send(tls, header) || !Send(tls, payload)) return std::nullopt;

  std::array<uint8_t, kPairHeaderSize> raw{};
  if (!TransferTLS(tls, raw, Direction::kReceive, kFrameTransferSeconds)) return std::nullopt;
  ByteCursor cursor(raw);
  uint8_t version = 0, reply_type = 0;
  uint32_t size = 0;
  // The size is checked before the buffer is allocated, so the peer cannot dictate a huge one:
  // with max_reply 32, a claimed 33 bytes is refused unread.
  if (!cursor.ReadU8(&version) || !cursor.ReadU8(&reply_type) || !cursor.ReadU32BE(&size) ||
      version != kPairVersion || reply_type != type || size < 1 || size > max_reply) {
    return std::nullopt;
  }
  Bytes reply(size);
  if (!TransferTLS(tls, reply, Direction::kReceive, kFrameTransferSeconds)) return std::nullopt;
  return reply;
}

}  // namespace zentutv
