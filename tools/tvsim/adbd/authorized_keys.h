#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tools/tvsim/adbd/adb_public_key.h"

namespace tvsim {

// The host keys the TV's owner allowed, one "BASE64 NAME" line each in a file of the state
// directory, as Android keeps them in adb_keys. Any thread may call; `mutex_` guards the file.
class AuthorizedKeys {
 public:
  explicit AuthorizedKeys(std::filesystem::path file) : file_(std::move(file)) {}

  // The stored key whose PKCS#1 v1.5 signature over `token`, taken as a SHA-1 digest,
  // is `signature`; none when no key made it.
  std::optional<std::string> Verify(zentutv::ByteSpan token, zentutv::ByteSpan signature) const;
  bool Contains(const std::string& base64) const;
  // The name of the stored key with the modulus and exponent of `rsa` (a TLS client
  // certificate's key); none when no stored key has them.
  std::optional<std::string> Find(const RSA& rsa) const;
  // Remembers the key (once); false when the file cannot be written.
  bool Add(const AdbPublicKey& key);

 private:
  // Every line that parses as a key; the file is read afresh so edits from outside count.
  std::vector<AdbPublicKey> LoadLocked() const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
};

}  // namespace tvsim
