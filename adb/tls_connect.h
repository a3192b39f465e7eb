#pragma once

#include <openssl/ssl.h>

#include <array>
#include <cstdint>

#include "platform/rsa_key.h"

namespace zentutv {

using KeyDigest = std::array<uint8_t, 32>;

// What one TLS handshake expects of the TV's key, and what it saw. Lives on the stack of the
// worker that runs the handshake.
struct TVKeyCheck {
  bool acceptAnyKey = false;  // a fresh pairing, or the pairing port itself
  bool keyChanged = false;    // set when a pin existed and the TV's key differs from it
  KeyDigest pinnedDigest{};   // zeros when there is no pin
  KeyDigest seenDigest{};     // SHA-256 of the subjectPublicKey the TV presented
};

// A TLS 1.3 client session over `fd`, authenticated with a fresh certificate for `host_key`,
// whose handshake completed within 8 s with the TV's key accepted by `check`. None otherwise.
// Runs on the operation's worker.
bssl::UniquePtr<SSL> ConnectTLS(int fd, const RSAKey& host_key, TVKeyCheck& check);

// The custom verification of the TV's certificate: only its key is examined.
enum ssl_verify_result_t VerifyTVKey(SSL* tls, uint8_t* out_alert);

}  // namespace zentutv
