#include "install/apk_digest.h"

#include <openssl/sha.h>

#include "install/apk_limits.h"

namespace zentutv {

namespace {

std::optional<std::string> DigestOf(const Bytes* bytes) {
  if (!bytes || bytes->size() < 4 || bytes->size() > kMaxAPKBytes) return std::nullopt;
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(bytes->data(), bytes->size(), digest);
  return HexEncode(ByteSpan(digest, sizeof digest));
}

}  // namespace

std::optional<std::string> InstallAPKSHA256(const std::optional<Bytes>& bytes) {
  return DigestOf(bytes ? &*bytes : nullptr);
}

std::optional<std::string> InstallAPKSHA256(const std::shared_ptr<const Bytes>& bytes) {
  return DigestOf(bytes.get());
}

}  // namespace zentutv
