#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentutv {

// The RFC 3986 components of one URL. Host and path come in both forms because the link rules
// compare them: a host with percent escapes is refused, and paths are checked as written.
struct URLComponents {
  std::string scheme;                   // as written, empty for none
  std::optional<std::string> user;      // decoded; present whenever an "@" precedes the host
  std::optional<std::string> password;  // decoded; present when the user info holds a ":"
  std::optional<std::string> host;      // decoded; IPv6 and future literals without brackets
  std::optional<std::string> percent_encoded_host;
  std::optional<uint16_t> port;  // none when absent or written empty
  std::string path;              // decoded
  std::string percent_encoded_path;
};

// Parses `reference` as an RFC 3986 URI. A relative reference (one without a scheme) is first
// resolved against `base` when one is given. None when either text does not parse or the port
// is beyond 65535. Pure; safe from any thread.
std::optional<URLComponents> ParseURLComponents(std::string_view reference,
                                                std::optional<std::string_view> base = {});

}  // namespace zentutv
