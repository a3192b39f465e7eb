#include "platform/sha256.h"

#include <openssl/sha.h>

namespace zentutv {

std::string SHA256Hex(ByteSpan bytes) {
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(bytes.data(), bytes.size(), digest);
  return HexEncode(ByteSpan(digest, sizeof digest));
}

}  // namespace zentutv
