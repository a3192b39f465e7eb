#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "adb/link.h"
#include "platform/bytes.h"

namespace zentutv {

// Command words: four ASCII letters read as a little-endian integer.
inline constexpr uint32_t kCommandCNXN = 0x4E584E43;
inline constexpr uint32_t kCommandAUTH = 0x48545541;
inline constexpr uint32_t kCommandSTLS = 0x534C5453;
inline constexpr uint32_t kCommandOPEN = 0x4E45504F;
inline constexpr uint32_t kCommandOKAY = 0x59414B4F;
inline constexpr uint32_t kCommandWRTE = 0x45545257;
inline constexpr uint32_t kCommandCLSE = 0x45534C43;

inline constexpr size_t kFrameHeaderSize = 24;
// Time allowed for each send, and for a payload once its header has arrived.
inline constexpr int kFrameTransferSeconds = 8;

struct FrameHeader {
  uint32_t command = 0;
  uint32_t arg0 = 0;
  uint32_t arg1 = 0;
};

// The sum of all bytes, modulo 2^32.
uint32_t Checksum(ByteSpan bytes);

// UTF-8 bytes of `text` followed by one zero byte.
Bytes CStringData(std::string_view text);

// Sends one message; nothing at all if the payload exceeds the link's maxPayload or the link
// is broken. A send cut off partway marks the link broken. Runs on the link's worker.
bool SendFrame(TVLink& link, uint32_t command, uint32_t arg0, uint32_t arg1, ByteSpan payload = {});

// What a header wait that ends with nothing received means. kBreaks: the TV owed an answer and
// fell silent. kAllowed: the TV may be busy (a shell command still running); the link stays
// usable and the caller must prove the TV still answers before it is used again.
enum class Silence { kBreaks, kAllowed };

// Receives one message: the payload (empty, not none, for zero bytes) with `header` filled in,
// or none on time-out, closed connection, bad magic, oversized length or checksum mismatch.
// Every failure marks the link broken, save a header wait with nothing received under
// Silence::kAllowed; a broken link fails at once. Runs on the link's worker.
std::optional<Bytes> ReceiveFrame(TVLink& link, FrameHeader* header, int header_timeout_seconds,
                                  Silence silence = Silence::kBreaks);

}  // namespace zentutv
