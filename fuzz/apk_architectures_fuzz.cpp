// Feeds arbitrary bytes to the APK archive walk: it must never read out of bounds, and any
// list it returns must be sorted, free of repeats and made of well-formed ABI directory names.

#include <cstdint>
#include <cstring>

#include "install/apk_architectures.h"

using namespace zentutv;

namespace {

bool IsABIName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto abis = APKArchitectures(ByteSpan(data, size));
  if (!abis) return 0;
  if (size < 22 || std::memcmp(data, "PK\x03\x04", 4) != 0) __builtin_trap();
  for (size_t i = 0; i < abis->size(); ++i) {
    if (!IsABIName((*abis)[i])) __builtin_trap();
    if (i > 0 && !((*abis)[i - 1] < (*abis)[i])) __builtin_trap();
  }
  return 0;
}
