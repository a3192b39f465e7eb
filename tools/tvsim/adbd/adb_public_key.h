#pragma once

// Android's ADB public key: a 524-byte record (word count, n0inv, modulus, R² mod n, exponent;
// little-endian words) in base64, then a blank and the key's name. Hosts offer it in "AUTH"
// type 3; the TV keeps the keys its owner approved as lines of this form.

#include <openssl/rsa.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace tvsim {

struct AdbPublicKey {
  bssl::UniquePtr<RSA> rsa;
  std::string base64;  // the record as sent, the key's identity
  std::string name;    // what follows the blank, e.g. "user@host"; may be empty
};

// Parses the text form (a trailing zero byte is allowed, as hosts send one). Refuses any
// record a device could not use, including a wrong n0inv or R² mod n: old devices verify
// with those words and would fail. `why` says what was wrong.
std::optional<AdbPublicKey> ParseAdbPublicKey(std::string_view text, std::string* why);

// The fingerprint Android shows in its prompt: MD5 of the record, upper-case hex pairs
// joined by colons.
std::string KeyFingerprint(const AdbPublicKey& key);

}  // namespace tvsim
