/*
 * Turns the text form of a key into a BoringSSL RSA key, and accepts it only if the precomputed
 * words in the record agree with its modulus. ParseAdbPublicKey splits and decodes the text,
 * ReadRecord cuts the record into fields, and RecordKey recomputes what can be derived and
 * compares. The base64 text is kept beside the key, and the fingerprint is later taken from it.
 */
#include "tools/tvsim/adbd/adb_public_key.h"

#include <openssl/bn.h>
#include <openssl/md5.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstdio>

#include "platform/cursor.h"

namespace tvsim {
namespace {

using zentutv::ByteCursor;
using zentutv::Bytes;
using zentutv::ByteSpan;

constexpr uint32_t kModulusWords = 64;
constexpr size_t kModulusBytes = kModulusWords * 4;
// 4 + 4 + 256 + 256 + 4 = 524 bytes.
constexpr size_t kRecordSize = 4 + 4 + kModulusBytes + kModulusBytes + 4;

struct RecordFields {
  uint32_t word_count = 0;
  uint32_t n0inv = 0;
  ByteSpan modulus;  // little-endian
  ByteSpan rr;       // little-endian
  uint32_t exponent = 0;
};

// The caller has already checked the total size, so a wrong word count is the one failure left,
// and the caller's message names just that.
std::optional<RecordFields> ReadRecord(ByteSpan record) {
  ByteCursor cursor(record);
  RecordFields fields;
  if (!cursor.ReadU32LE(&fields.word_count) || fields.word_count != kModulusWords ||
      !cursor.ReadU32LE(&fields.n0inv) || !cursor.ReadBytes(kModulusBytes, &fields.modulus) ||
      !cursor.ReadBytes(kModulusBytes, &fields.rr) || !cursor.ReadU32LE(&fields.exponent) ||
      !cursor.empty()) {
    return std::nullopt;
  }
  return fields;
}

uint32_t LowestWord(ByteSpan little_endian) {
  ByteCursor cursor(little_endian);
  uint32_t word = 0;
  cursor.ReadU32LE(&word);
  return word;
}

// R² mod n with R = 2^2048, as a 256-byte little-endian number.
std::optional<Bytes> MontgomerySquare(const BIGNUM* modulus) {
  bssl::UniquePtr<BIGNUM> r2(BN_new());
  bssl::UniquePtr<BN_CTX> context(BN_CTX_new());
  Bytes out(kModulusBytes);
  // R² is 2^4096, so a single bit, number 2 * 8 * 256 = 4096, is set before the reduction. The
  // padded output has a fixed 256 bytes and can be compared directly with the record's field.
  if (!r2 || !context || !BN_set_bit(r2.get(), 2 * 8 * kModulusBytes) ||
      !BN_mod(r2.get(), r2.get(), modulus, context.get()) ||
      !BN_bn2le_padded(out.data(), out.size(), r2.get())) {
    return std::nullopt;
  }
  return out;
}

std::optional<bssl::UniquePtr<RSA>> RecordKey(const RecordFields& fields, std::string* why) {
  bssl::UniquePtr<BIGNUM> n(BN_le2bn(fields.modulus.data(), fields.modulus.size(), nullptr));
  bssl::UniquePtr<BIGNUM> e(BN_new());
  if (!n || !e || !BN_set_word(e.get(), fields.exponent)) return std::nullopt;
  // Exactly 2048 bits means the top bit is set. An even modulus has no inverse mod 2^32, so the
  // n0inv check relies on this one.
  if (BN_num_bits(n.get()) != 8 * kModulusBytes || !BN_is_odd(n.get())) {
    *why = "modulus is not an odd 2048-bit number";
    return std::nullopt;
  }
  if (fields.exponent != 3 && fields.exponent != 65537) {
    *why = "exponent is neither 3 nor 65537";
    return std::nullopt;
  }
  // Only the lowest word matters mod 2^32, and the unsigned product wraps to just that. With a
  // lowest word of 3, n0inv must be 0x55555555, as 3 * 0x55555555 = 0xFFFFFFFF.
  if (static_cast<uint32_t>(fields.n0inv * LowestWord(fields.modulus)) != 0xFFFFFFFF) {
    *why = "n0inv is not -1/n mod 2^32";
    return std::nullopt;
  }
  const std::optional<Bytes> rr = MontgomerySquare(n.get());
  if (!rr || !std::equal(rr->begin(), rr->end(), fields.rr.begin(), fields.rr.end())) {
    *why = "rr is not R^2 mod n";
    return std::nullopt;
  }
  bssl::UniquePtr<RSA> rsa(RSA_new());
  // The RSA object takes over n and e only on success, so they are released after the call; on
  // failure they are still freed here.
  if (!rsa || !RSA_set0_key(rsa.get(), n.get(), e.get(), nullptr)) return std::nullopt;
  n.release();
  e.release();
  return rsa;
}

}  // namespace

std::optional<AdbPublicKey> ParseAdbPublicKey(std::string_view text, std::string* why) {
  if (const size_t zero = text.find('\0'); zero != std::string_view::npos) {
    if (zero + 1 != text.size()) {
      *why = "text continues after its zero byte";
      return std::nullopt;
    }
    text.remove_suffix(1);
  }
  // Only the first blank separates, so a name may contain more. Without one, substr takes the
  // whole text and the name is empty.
  const size_t blank = text.find(' ');
  const std::string_view base64 = text.substr(0, blank);
  const std::string_view name = blank == std::string_view::npos ? "" : text.substr(blank + 1);
  const std::optional<Bytes> record = zentutv::Base64Decode(base64);
  if (!record || record->size() != kRecordSize) {
    *why = "not a base64 record of 524 bytes";
    return std::nullopt;
  }
  const std::optional<RecordFields> fields = ReadRecord(*record);
  if (!fields) {
    *why = "word count is not 64";
    return std::nullopt;
  }
  std::optional<bssl::UniquePtr<RSA>> rsa = RecordKey(*fields, why);
  if (!rsa) {
    // Library failures in RecordKey leave why untouched. The caller should pass it empty, or older
    // text would stand in for this message.
    if (why->empty()) *why = "no RSA key could be made of it";
    return std::nullopt;
  }
  return AdbPublicKey{std::move(*rsa), std::string(base64), std::string(name)};
}

std::string KeyFingerprint(const AdbPublicKey& key) {
  // Hashes the decoded record, so the key's name has no influence.
  const std::optional<Bytes> record = zentutv::Base64Decode(key.base64);
  if (!record) return "";
  uint8_t digest[MD5_DIGEST_LENGTH];
  MD5(record->data(), record->size(), digest);
  std::string out;
  for (uint8_t byte : digest) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    if (!out.empty()) out += ':';
    out += pair;
  }
  return out;
}

}  // namespace tvsim
