// Feeds arbitrary text to the settings-link parser and the same-origin rule. The input is split
// at its first zero byte: before it the endpoint, after it the candidate.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings_link/same_origin.h"
#include "settings_link/settings_endpoint.h"

using namespace zentutv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view endpoint = input.substr(0, split);
  const std::string_view candidate =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  std::optional<std::string> normalized = ZentuTVParseEndpoint(endpoint);
  if (normalized) {
    // A normalized link is a fixed point of parsing and a page of its own site.
    if (!normalized->starts_with("http://") || !normalized->ends_with('/')) __builtin_trap();
    if (ZentuTVParseEndpoint(*normalized) != normalized) __builtin_trap();
    if (!ZentuTVSameOrigin(*normalized, *normalized)) __builtin_trap();
  }
  if (ZentuTVSameOrigin(endpoint, candidate)) {
    // Only a page under the site's own key path may pass.
    if (!normalized) __builtin_trap();
    const std::string key_path = normalized->substr(normalized->find('/', 7));
    if (candidate.find(key_path) == std::string_view::npos) __builtin_trap();
  }
  // Relative candidates take the resolving path of the parser.
  if (normalized) ZentuTVSameOrigin(*normalized, candidate, *normalized);
  return 0;
}
