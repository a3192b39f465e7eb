#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <span>

#include "adb/link.h"

namespace zentutv {

enum class Direction { kSend, kReceive };

// Moves exactly `buffer.size()` bytes over the link within `timeout_seconds` for the whole
// call, however the bytes trickle. Goes through the TLS session when the link has one.
// Runs on the link's worker.
bool TransferLink(TVLink& link, std::span<uint8_t> buffer, Direction direction,
                  int timeout_seconds);

// The same over a TLS session.
bool TransferTLS(SSL* tls, std::span<uint8_t> buffer, Direction direction, int timeout_seconds);

// After a TLS read or write returned `result`, waits until the session's socket is ready for
// what TLS wants, or `deadline_millis` (MonotonicMillis terms) passes.
bool WaitForTLS(SSL* tls, int result, int64_t deadline_millis);

}  // namespace zentutv
