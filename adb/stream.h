#pragma once

#include <cstdint>
#include <string_view>

#include "adb/link.h"
#include "platform/bytes.h"

namespace zentutv {

struct StreamIds {
  uint32_t local = 0;
  uint32_t remote = 0;
};

// How long the host waits for each answer on a stream.
inline constexpr int kStreamReplySeconds = 12;

// Opens a stream on `service`. Local ids count up from 1 per link; a late "CLSE" or "WRTE" of
// an earlier stream is skipped (up to three messages). Runs on the link's worker.
bool OpenStream(TVLink& link, StreamIds* ids, std::string_view service);

// Writes `bytes` in chunks of at most maxPayload, each acknowledged before the next.
bool WriteStream(TVLink& link, const StreamIds& ids, ByteSpan bytes);

// Sends "CLSE" for the stream.
bool CloseStream(TVLink& link, const StreamIds& ids);

}  // namespace zentutv
