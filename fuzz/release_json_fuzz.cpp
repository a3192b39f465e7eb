// Feeds arbitrary bytes to the update check's release list parse and asset choice: it must
// never crash, and an asset it offers must carry a numeric version and a plain https URL.
// The same bytes, split at the first NUL, also drive the version order, which must be
// antisymmetric.

#include <cstdint>
#include <string_view>

#include "app/update/ios_version.h"
#include "app/update/release_choice.h"

using namespace zentutv;

namespace {

bool IsAssetVersion(std::string_view version) {
  int groups = 1;
  size_t digits = 0;
  for (char c : version) {
    if (c == '.') {
      if (digits == 0) return false;
      ++groups;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 6) return false;
    } else {
      return false;
    }
  }
  return digits > 0 && (groups == 2 || groups == 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ReleaseChoice choice = ChooseReleaseAsset(text);
  if (choice.best) {
    if (!choice.answered || !IsAssetVersion(choice.best->version)) __builtin_trap();
    const std::string& url = choice.best->url;
    if (url.rfind("https://", 0) != 0 || url.find_first_of("?#") != std::string::npos) {
      __builtin_trap();
    }
  }
  const size_t split = text.find('\0');
  if (split != std::string_view::npos) {
    const std::string_view a = text.substr(0, split);
    const std::string_view b = text.substr(split + 1);
    if (CompareNumericText(a, b) != -CompareNumericText(b, a)) __builtin_trap();
    if (IsNewerIOSVersion(a, b) && IsNewerIOSVersion(b, a)) __builtin_trap();
  }
  return 0;
}
