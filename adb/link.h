#pragma once

#include <openssl/ssl.h>

#include <cstdint>

#include "adb/interruption.h"
#include "platform/unique_fd.h"

namespace zentutv {

// Largest payload either side may put in one message.
inline constexpr uint32_t kMaxPayload = 65536;
// The protocol version this host speaks; versions up to kChecksumVersion carry checksums.
inline constexpr uint32_t kHostVersion = 0x01000001;
inline constexpr uint32_t kChecksumVersion = 0x01000000;

// The state of one ADB connection. Owned by the worker thread of the operation that opened
// it; destroying it frees the TLS session and closes the socket, on every path.
struct TVLink {
  explicit TVLink(UniqueFd socket) : fd(std::move(socket)) {}

  UniqueFd fd;
  uint32_t maxPayload = kMaxPayload;  // lowered to the TV's maximum by the handshake
  uint32_t lastLocalId = 0;           // incremented before each stream is opened
  uint32_t version = 0;               // 0 until the handshake completes
  bssl::UniquePtr<SSL> tls;           // set when the TV asked for TLS; then all traffic uses it
  // Set when a transfer failed or timed out: a message went only partly across or did not
  // parse, or the TV owed an answer and fell silent. Every later transfer fails at once, so
  // an operation on a TV gone quiet ends instead of waiting out each later deadline too.
  bool broken = false;
  // Whether a raised TV interruption ends this link's transfers; false for clean-up work.
  bool interruptible = true;
  LiveLinkCount counted;
};

}  // namespace zentutv
