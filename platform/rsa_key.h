#pragma once

#include <openssl/base.h>
#include <openssl/rsa.h>

#include <optional>

#include "platform/bytes.h"

namespace zentutv {

// An RSA private key held by BoringSSL. Owned by whichever thread holds it.
class RSAKey {
 public:
  // A new random key with public exponent 65537.
  static std::optional<RSAKey> Generate(int bits);
  // Parses a PKCS#1 RSAPrivateKey in DER.
  static std::optional<RSAKey> FromPrivateDER(ByteSpan der);

  // PKCS#1 RSAPublicKey in DER (SEQUENCE of modulus and exponent).
  std::optional<Bytes> PublicDER() const;
  // PKCS#1 RSAPrivateKey in DER; the caller's copy wipes itself.
  std::optional<SecretBytes> PrivateDER() const;
  // PKCS#1 v1.5 signature over a 20-byte value taken as a SHA-1 digest.
  std::optional<Bytes> SignSHA1Digest(ByteSpan digest) const;

  RSA* get() const { return rsa_.get(); }
  int bits() const;

 private:
  explicit RSAKey(bssl::UniquePtr<RSA> rsa) : rsa_(std::move(rsa)) {}
  bssl::UniquePtr<RSA> rsa_;
};

}  // namespace zentutv
