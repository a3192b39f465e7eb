#include "install/apk_digest.h"

#include "install/apk_limits.h"
#include "platform/sha256.h"

namespace zentutv {

namespace {

std::optional<std::string> DigestOf(const Bytes* bytes) {
  if (!bytes || bytes->size() < 4 || bytes->size() > kMaxAPKBytes) return std::nullopt;
  return SHA256Hex(*bytes);
}

}  // namespace

std::optional<std::string> InstallAPKSHA256(const std::optional<Bytes>& bytes) {
  return DigestOf(bytes ? &*bytes : nullptr);
}

std::optional<std::string> InstallAPKSHA256(const std::shared_ptr<const Bytes>& bytes) {
  return DigestOf(bytes.get());
}

}  // namespace zentutv
