#include "adb/frame.h"

#include <array>

#include "adb/transfer.h"
#include "platform/cursor.h"

namespace zentutv {
namespace {

struct WireHeader {
  uint32_t command, arg0, arg1, data_length, data_check, magic;
};

bool ParseHeader(ByteSpan bytes, WireHeader* header) {
  ByteCursor cursor(bytes);
  return cursor.ReadU32LE(&header->command) && cursor.ReadU32LE(&header->arg0) &&
         cursor.ReadU32LE(&header->arg1) && cursor.ReadU32LE(&header->data_length) &&
         cursor.ReadU32LE(&header->data_check) && cursor.ReadU32LE(&header->magic) &&
         cursor.empty();
}

// A zero check value is accepted from peers that do not compute checksums: after a handshake
// at a version without them, in their "CNXN", and in the first "AUTH" token before the
// handshake (sent before the TV knows our version).
bool MayOmitChecksum(const TVLink& link, const WireHeader& header) {
  if (link.version > kChecksumVersion) return true;
  if (header.command == kCommandCNXN && header.arg0 > kChecksumVersion) return true;
  return header.command == kCommandAUTH && header.arg0 == 1 && header.arg1 == 0 &&
         header.data_length == 20 && link.version == 0;
}

// Marks the link unusable: a message went only partly across or did not parse, so the two
// sides no longer agree where the next one starts. Returns false for the caller to pass on.
bool MarkBroken(TVLink& link) {
  link.broken = true;
  return false;
}

// A header transfer that did not finish breaks the link, unless nothing moved and the caller
// allows a quiet TV at a message boundary.
bool HeaderFailed(TVLink& link, TransferResult result, Silence silence) {
  if (result == TransferResult::kFailed || silence == Silence::kBreaks) MarkBroken(link);
  return false;
}

}  // namespace

uint32_t Checksum(ByteSpan bytes) {
  uint32_t sum = 0;
  for (uint8_t byte : bytes) sum += byte;
  return sum;
}

Bytes CStringData(std::string_view text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

bool SendFrame(TVLink& link, uint32_t command, uint32_t arg0, uint32_t arg1, ByteSpan payload) {
  if (link.broken || payload.size() > link.maxPayload) return false;
  const uint32_t check = link.version <= kChecksumVersion ? Checksum(payload) : 0;
  Bytes header;
  header.reserve(kFrameHeaderSize);
  for (uint32_t field :
       {command, arg0, arg1, static_cast<uint32_t>(payload.size()), check, command ^ 0xFFFFFFFFu}) {
    AppendU32LE(header, field);
  }
  const TransferResult sent =
      TransferLinkResult(link, header, Direction::kSend, kFrameTransferSeconds);
  if (sent != TransferResult::kDone) return HeaderFailed(link, sent, Silence::kBreaks);
  if (payload.empty()) return true;
  Bytes body(payload.begin(), payload.end());
  if (!TransferLink(link, body, Direction::kSend, kFrameTransferSeconds)) return MarkBroken(link);
  return true;
}

std::optional<Bytes> ReceiveFrame(TVLink& link, FrameHeader* header, int header_timeout_seconds,
                                  Silence silence) {
  std::array<uint8_t, kFrameHeaderSize> raw{};
  const TransferResult received =
      TransferLinkResult(link, raw, Direction::kReceive, header_timeout_seconds);
  if (received != TransferResult::kDone) {
    HeaderFailed(link, received, silence);
    return std::nullopt;
  }
  WireHeader wire{};
  if (!ParseHeader(raw, &wire) || (wire.command ^ wire.magic) != 0xFFFFFFFFu ||
      wire.data_length > kMaxPayload) {
    MarkBroken(link);
    return std::nullopt;
  }

  Bytes payload(wire.data_length);
  if (!TransferLink(link, payload, Direction::kReceive, kFrameTransferSeconds)) {
    MarkBroken(link);
    return std::nullopt;
  }
  const bool zero_allowed = MayOmitChecksum(link, wire) && wire.data_check == 0;
  if (!zero_allowed && wire.data_check != Checksum(payload)) {
    MarkBroken(link);
    return std::nullopt;
  }

  *header = FrameHeader{wire.command, wire.arg0, wire.arg1};
  return payload;
}

}  // namespace zentutv
