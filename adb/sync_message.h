#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bytes.h"

namespace zentutv {

// Sync messages: a four-letter id, a little-endian 32-bit value, then (for "SEND", "RECV" and
// "DATA") a payload of that many bytes, carried in a stream's "WRTE" payloads.
inline constexpr size_t kSyncHeaderSize = 8;
// Largest "DATA" chunk sent to the TV.
inline constexpr size_t kUploadChunkBytes = 32768;
// Largest "DATA" chunk the TV may send back.
inline constexpr uint32_t kMaxPulledChunkBytes = 65536;
// A pull stops at this many bytes of file.
inline constexpr size_t kMaxPulledFileBytes = 33554432;
// Each "WRTE" of the TV's answer to an upload carries 1 to this many bytes.
inline constexpr size_t kMaxUploadAnswerPayload = 4096;

// The encoded message; empty when `id` is not four bytes. Pure; any thread.
Bytes SyncMessage(std::string_view id, uint32_t value, ByteSpan payload = {});

// True only for exactly the 8 bytes "OKAY" with value 0: the TV stored the upload. A "FAIL"
// with its reason, or anything else, is false. Pure; any thread.
bool UploadAnswerStored(ByteSpan answer);

enum class PullProgress { kNeedMore, kComplete, kError };

// Parses the TV's pull stream from the start of `received`: each complete "DATA" (1 to 65536
// bytes, never taking `file` past kMaxPulledFileBytes) is appended to `file` and removed from
// `received`; a partial message stays for the next call. Complete once a "DONE" of value 0 is
// exactly the last 8 bytes; error for "FAIL", an unknown id, a bad size or bytes after
// "DONE". Independent of where the TV cut its payloads. Pure; any thread.
PullProgress ParsePullStream(Bytes& received, Bytes& file);

}  // namespace zentutv
