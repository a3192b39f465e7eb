/*
 * Makes RSA host keys for the tests and encodes their public half as Android's record, which
 * SharedHostKey turns into the text a host offers. Keys are made on first use and kept until the
 * program ends.
 */
#include "tests/tvsim/host_key.h"

#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/cursor.h"

namespace tvsim_test {

using zentutv::Bytes;

Bytes AndroidKeyRecord(const RSA* rsa) {
  const BIGNUM* n = RSA_get0_n(rsa);
  Bytes modulus(256);
  BN_bn2le_padded(modulus.data(), modulus.size(), n);
  zentutv::ByteCursor lowest(modulus);
  uint32_t low = 0;
  lowest.ReadU32LE(&low);
  uint32_t inverse = 1;
  // Newton's step doubles the correct low bits: 1, 2, 4, 8, 16, 32. It needs an odd low word,
  // which an RSA modulus has.
  for (int i = 0; i < 5; ++i) inverse *= 2 - low * inverse;

  bssl::UniquePtr<BIGNUM> rr(BN_new());
  bssl::UniquePtr<BN_CTX> context(BN_CTX_new());
  // 2^4096 mod n is R squared for R = 2^2048, as Montgomery multiplication needs.
  BN_set_bit(rr.get(), 4096);
  BN_mod(rr.get(), rr.get(), n, context.get());
  Bytes rr_bytes(256);
  BN_bn2le_padded(rr_bytes.data(), rr_bytes.size(), rr.get());

  Bytes record;
  zentutv::AppendU32LE(record, 64);
  zentutv::AppendU32LE(record, 0u - inverse);
  record.insert(record.end(), modulus.begin(), modulus.end());
  record.insert(record.end(), rr_bytes.begin(), rr_bytes.end());
  zentutv::AppendU32LE(record, static_cast<uint32_t>(BN_get_word(RSA_get0_e(rsa))));
  return record;
}

Bytes HostKey::Sign(zentutv::ByteSpan token) const {
  return *key.SignSHA1Digest(token);
}

const HostKey& SharedHostKey(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<HostKey>> keys;
  std::lock_guard lock(mutex);
  std::unique_ptr<HostKey>& slot = keys[name];
  if (!slot) {
    zentutv::RSAKey key = *zentutv::RSAKey::Generate(2048);
    // The text must be built before key is moved into the slot.
    const std::string text = zentutv::Base64Encode(AndroidKeyRecord(key.get())) + " " + name;
    slot = std::make_unique<HostKey>(HostKey{std::move(key), text});
  }
  return *slot;
}

}  // namespace tvsim_test
