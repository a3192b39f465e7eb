#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <span>

#include "adb/link.h"

namespace zentutv {

enum class Direction { kSend, kReceive };

// How a transfer ended. kIdle: the deadline passed before a single byte moved, so the byte
// stream is where it was; kFailed: anything else short of kDone (closed, error, or a deadline
// that cut the bytes off partway).
enum class TransferResult { kDone, kIdle, kFailed };

// Moves exactly `buffer.size()` bytes over the link within `timeout_seconds` for the whole
// call, however the bytes trickle. Goes through the TLS session when the link has one; fails
// at once on a broken link, and on an interruptible one once a TV interruption is raised
// (a wait under way included). Runs on the link's worker.
TransferResult TransferLinkResult(TVLink& link, std::span<uint8_t> buffer, Direction direction,
                                  int timeout_seconds);
inline bool TransferLink(TVLink& link, std::span<uint8_t> buffer, Direction direction,
                         int timeout_seconds) {
  return TransferLinkResult(link, buffer, direction, timeout_seconds) == TransferResult::kDone;
}

// The same over a TLS session; `interruptible` as a link's.
TransferResult TransferTLSResult(SSL* tls, std::span<uint8_t> buffer, Direction direction,
                                 int timeout_seconds, bool interruptible = false);
inline bool TransferTLS(SSL* tls, std::span<uint8_t> buffer, Direction direction,
                        int timeout_seconds) {
  return TransferTLSResult(tls, buffer, direction, timeout_seconds) == TransferResult::kDone;
}

// After a TLS read or write returned `result`, waits until the session's socket is ready for
// what TLS wants, or `deadline_millis` (MonotonicMillis terms) passes, or (when
// `interruptible`) a TV interruption is raised.
bool WaitForTLS(SSL* tls, int result, int64_t deadline_millis, bool interruptible = false);

}  // namespace zentutv
