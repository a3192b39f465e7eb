#pragma once

#include <openssl/aead.h>
#include <openssl/curve25519.h>
#include <openssl/ssl.h>

#include <optional>

#include "platform/bytes.h"

namespace zentutv {

// The AES-128-GCM key both sides of a pairing derive from the code and the TLS session.
// Every secret on the way lives in a wiping owner (SecretBytes, the SPAKE2 context, whose
// memory BoringSSL cleanses when it frees it); the cipher state is cleansed on destruction.
// Owned by the pairing worker.
class PairingCipher {
 public:
  PairingCipher() = default;
  PairingCipher(const PairingCipher&) = delete;
  PairingCipher& operator=(const PairingCipher&) = delete;
  ~PairingCipher();

  // Runs the client's half of SPAKE2 over `tls` with `code`, using `exchange` to send our
  // message and get the TV's. The code is wiped once our message exists, before the exchange.
  // False on any failure.
  template <typename Exchange>
  bool Establish(SSL* tls, SecretBytes code, Exchange exchange);

  // Seals or opens one record with the all-zero nonce (one record per direction).
  std::optional<Bytes> Seal(ByteSpan plaintext) const;
  std::optional<Bytes> Open(ByteSpan ciphertext) const;

 private:
  bool Start(SSL* tls, ByteSpan code, Bytes* message);
  bool Finish(ByteSpan tv_message);

  bssl::UniquePtr<SPAKE2_CTX> spake_;
  EVP_AEAD_CTX aead_{};
  bool ready_ = false;
};

template <typename Exchange>
bool PairingCipher::Establish(SSL* tls, SecretBytes code, Exchange exchange) {
  Bytes message;
  const bool started = Start(tls, code.span(), &message);
  code.Wipe();
  if (!started) return false;
  std::optional<Bytes> answer = exchange(ByteSpan(message));
  const bool finished = answer && Finish(*answer);
  spake_.reset();
  return finished;
}

}  // namespace zentutv
