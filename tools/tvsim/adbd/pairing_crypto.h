#pragma once

// The cryptography of Android's pairing, TV side: SPAKE2 over the pairing code bound to the
// TLS session, an AES-128-GCM key derived from its result, and the one record each side
// seals with it. Every secret lives in SecretBytes and is wiped when its owner goes.

#include <openssl/curve25519.h>

#include <optional>
#include <string_view>

#include "platform/bytes.h"

namespace tvsim {

// Bytes exported from the pairing port's TLS session: 64, label "adb-label" with its NUL.
inline constexpr size_t kPairingExportedSize = 64;
inline constexpr char kPairingExportLabel[] = "adb-label";  // sizeof includes the NUL

// The TV's side of SPAKE2 (the server role, "bob"). Owned by one pairing connection.
class Spake2Server {
 public:
  // Makes the TV's message for the password `code` followed by `exported`.
  static std::optional<Spake2Server> Start(std::string_view code, zentutv::ByteSpan exported);

  zentutv::ByteSpan message() const { return message_; }
  // The shared key from the client's message; none when SPAKE2 refuses the message.
  // Usable once.
  std::optional<zentutv::SecretBytes> Finish(zentutv::ByteSpan client_message);

 private:
  Spake2Server(bssl::UniquePtr<SPAKE2_CTX> context, zentutv::Bytes message)
      : context_(std::move(context)), message_(std::move(message)) {}

  bssl::UniquePtr<SPAKE2_CTX> context_;
  zentutv::Bytes message_;
};

// HKDF-SHA256 of the shared key, no salt, info "adb pairing_auth aes-128-gcm key": 16 bytes.
std::optional<zentutv::SecretBytes> DerivePairingKey(const zentutv::SecretBytes& shared_key);

// AES-128-GCM with the all-zero nonce (each side's first and only record), no additional
// data, the 16-byte tag appended. Open gives none when the tag does not match, which is
// what a wrong pairing code looks like.
std::optional<zentutv::Bytes> SealPairingRecord(const zentutv::SecretBytes& key,
                                                zentutv::ByteSpan plaintext);
std::optional<zentutv::Bytes> OpenPairingRecord(const zentutv::SecretBytes& key,
                                                zentutv::ByteSpan ciphertext);

}  // namespace tvsim
