#include "adb/public_record.h"

#include <string>

namespace zentutv {
namespace {

constexpr uint8_t kTagSequence = 0x30;
constexpr uint8_t kTagInteger = 0x02;
constexpr size_t kModulusBytes = 256;
constexpr uint32_t kExponent = 65537;

bool ReadLength(ByteCursor& cursor, size_t* length) {
  uint8_t first = 0;
  if (!cursor.ReadU8(&first)) return false;
  if (first < 0x80) {
    *length = first;
    return true;
  }
  const size_t count = first & 0x7F;
  if (count != 1 && count != 2) return false;  // no indefinite length, nothing above 65535
  size_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    uint8_t byte = 0;
    if (!cursor.ReadU8(&byte)) return false;
    if (i == 0 && byte == 0) return false;
    value = value << 8 | byte;
  }
  if (value < 0x80) return false;  // must have used the short form
  *length = value;
  return true;
}

// a - b over 64 words, modulo 2^2048.
void SubtractInPlace(ModulusWords& a, const ModulusWords& b) {
  uint64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const uint64_t difference = uint64_t{a[i]} - b[i] - borrow;
    a[i] = static_cast<uint32_t>(difference);
    borrow = (difference >> 32) & 1;
  }
}

// Big-endian modulus bytes to little-endian-ordered words.
ModulusWords WordsFromBigEndian(ByteSpan bytes) {
  ModulusWords words{};
  for (size_t i = 0; i < words.size(); ++i) {
    ByteCursor cursor(bytes.subspan(bytes.size() - 4 * (i + 1), 4));
    cursor.ReadU32BE(&words[i]);
  }
  return words;
}

uint32_t NegatedInverse(uint32_t n) {
  uint32_t x = 1;
  for (int i = 0; i < 5; ++i) x *= 2 - n * x;  // each step doubles the correct low bits
  return 0u - x;
}

ModulusWords MontgomerySquare(const ModulusWords& modulus) {
  ModulusWords rr{};
  rr[0] = 1;
  for (int i = 0; i < 4096; ++i) DoubleModulo(rr, modulus);
  return rr;
}

// The modulus and exponent of a PKCS#1 RSAPublicKey with exactly the shape we accept.
bool ParseRSAPublicKey(ByteSpan der, ByteSpan* modulus) {
  if (der.size() < 260 || der.size() > 290) return false;
  ByteCursor outer(der);
  ByteSpan sequence;
  if (!ReadDER(outer, kTagSequence, &sequence) || !outer.empty()) return false;
  ByteCursor inner(sequence);
  ByteSpan n, e;
  if (!ReadDER(inner, kTagInteger, &n) || n.size() != kModulusBytes + 1) return false;
  if (!ReadDER(inner, kTagInteger, &e) || e.size() != 3 || !inner.empty()) return false;
  if (n[0] != 0 || (n[1] & 0x80) == 0 || (n[kModulusBytes] & 1) == 0) return false;
  if (e[0] != 0x01 || e[1] != 0x00 || e[2] != 0x01) return false;
  *modulus = n.subspan(1);
  return true;
}

}  // namespace

bool ReadDER(ByteCursor& cursor, uint8_t tag, ByteSpan* content) {
  ByteCursor attempt = cursor;
  uint8_t actual_tag = 0;
  size_t length = 0;
  if (attempt.remaining() < 2 || !attempt.ReadU8(&actual_tag) || actual_tag != tag ||
      !ReadLength(attempt, &length) || !attempt.ReadBytes(length, content)) {
    return false;
  }
  cursor = attempt;
  return true;
}

void DoubleModulo(ModulusWords& v, const ModulusWords& m) {
  uint32_t carry = 0;
  for (uint32_t& word : v) {
    const uint32_t next_carry = word >> 31;
    word = word << 1 | carry;
    carry = next_carry;
  }
  if (carry) {
    SubtractInPlace(v, m);
    return;
  }
  for (size_t i = v.size(); i-- > 0;) {
    if (v[i] < m[i]) return;
    if (v[i] > m[i]) break;
  }
  SubtractInPlace(v, m);  // 2·v >= m
}

std::optional<Bytes> ADBPublicRecord(ByteSpan public_key_der) {
  ByteSpan modulus_bytes;
  if (!ParseRSAPublicKey(public_key_der, &modulus_bytes)) return std::nullopt;
  const ModulusWords modulus = WordsFromBigEndian(modulus_bytes);
  const ModulusWords rr = MontgomerySquare(modulus);

  Bytes record;
  record.reserve(524);
  AppendU32LE(record, static_cast<uint32_t>(modulus.size()));
  AppendU32LE(record, NegatedInverse(modulus[0]));
  for (uint32_t word : modulus) AppendU32LE(record, word);
  for (uint32_t word : rr) AppendU32LE(record, word);
  AppendU32LE(record, kExponent);

  const std::string text = Base64Encode(record) + " " + kPublicKeyName;
  Bytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

}  // namespace zentutv
