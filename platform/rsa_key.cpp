/*
 * Wraps a BoringSSL RSA private key for creation, DER import and export, and signing. Generate and
 * FromPrivateDER pass a finished key to the private constructor, or return none on failure, so the
 * other methods use rsa_ without a null check.
 */
#include "platform/rsa_key.h"

#include <openssl/bn.h>
#include <openssl/bytestring.h>
#include <openssl/mem.h>
#include <openssl/nid.h>
#include <openssl/rsa.h>

namespace zentutv {

std::optional<RSAKey> RSAKey::Generate(int bits) {
  bssl::UniquePtr<RSA> rsa(RSA_new());
  bssl::UniquePtr<BIGNUM> exponent(BN_new());
  if (!rsa || !exponent || !BN_set_word(exponent.get(), RSA_F4) ||
      !RSA_generate_key_ex(rsa.get(), bits, exponent.get(), nullptr)) {
    return std::nullopt;
  }
  return RSAKey(std::move(rsa));
}

std::optional<RSAKey> RSAKey::FromPrivateDER(ByteSpan der) {
  CBS cbs;
  CBS_init(&cbs, der.data(), der.size());
  bssl::UniquePtr<RSA> rsa(RSA_parse_private_key(&cbs));
  // Bytes left after the key are refused, and RSA_check_key rejects numbers that parse but do not
  // form a consistent key.
  if (!rsa || CBS_len(&cbs) != 0 || !RSA_check_key(rsa.get())) return std::nullopt;
  return RSAKey(std::move(rsa));
}

std::optional<Bytes> RSAKey::PublicDER() const {
  uint8_t* out = nullptr;
  size_t length = 0;
  if (!RSA_public_key_to_bytes(&out, &length, rsa_.get())) return std::nullopt;
  Bytes der(out, out + length);
  OPENSSL_free(out);
  return der;
}

std::optional<SecretBytes> RSAKey::PrivateDER() const {
  uint8_t* out = nullptr;
  size_t length = 0;
  if (!RSA_private_key_to_bytes(&out, &length, rsa_.get())) return std::nullopt;
  SecretBytes der(ByteSpan(out, length));
  // The library's buffer also holds the private key, so it is wiped once copied.
  OPENSSL_cleanse(out, length);
  OPENSSL_free(out);
  return der;
}

std::optional<Bytes> RSAKey::SignSHA1Digest(ByteSpan digest) const {
  // RSA_sign needs room for RSA_size bytes, 256 for a 2048-bit key, and reports the length it
  // wrote.
  Bytes signature(RSA_size(rsa_.get()));
  unsigned length = 0;
  if (digest.size() != 20 ||
      !RSA_sign(NID_sha1, digest.data(), digest.size(), signature.data(), &length, rsa_.get())) {
    return std::nullopt;
  }
  signature.resize(length);
  return signature;
}

int RSAKey::bits() const {
  return static_cast<int>(RSA_bits(rsa_.get()));
}

}  // namespace zentutv
