/*
 * Fills the span through RAND_bytes; an empty span succeeds without a call.
 */
#include "platform/random.h"

#include <openssl/rand.h>

namespace zentutv {

bool RandomBytes(std::span<uint8_t> out) {
  return out.empty() || RAND_bytes(out.data(), out.size()) == 1;
}

}  // namespace zentutv
