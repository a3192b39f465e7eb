#include "install/https_url.h"

#include <uriparser/Uri.h>

#include "platform/release_hosts.h"

namespace zentutv {
namespace {

bool IsPresent(const UriTextRangeA& range) {
  return range.first != nullptr;
}

std::string RangeText(const UriTextRangeA& range) {
  if (range.first == nullptr || range.afterLast == nullptr) return {};
  return std::string(range.first, range.afterLast);
}

// The parts of a URL the install rules look at.
struct URLParts {
  std::string scheme;
  bool has_user_info = false;
  bool has_fragment = false;
  std::optional<std::string> host;
  std::string port;  // as written, empty when absent
};

std::optional<URLParts> ReadURL(std::string_view text) {
  const std::string owned(text);
  UriUriA uri{};
  const char* error = nullptr;
  if (uriParseSingleUriExA(&uri, owned.data(), owned.data() + owned.size(), &error) !=
      URI_SUCCESS) {
    return std::nullopt;
  }
  URLParts parts;
  parts.scheme = RangeText(uri.scheme);
  parts.has_user_info = IsPresent(uri.userInfo);
  parts.has_fragment = IsPresent(uri.fragment);
  if (IsPresent(uri.hostText)) parts.host = RangeText(uri.hostText);
  parts.port = RangeText(uri.portText);
  uriFreeUriMembersA(&uri);
  return parts;
}

// The port's number; leading zeros do not change it. Past 65535 it stops counting.
long PortValue(const std::string& digits) {
  long value = 0;
  for (char digit : digits) {
    value = value * 10 + (digit - '0');
    if (value > 65535) return -1;
  }
  return value;
}

}  // namespace

bool InstallHTTPSURL(const std::optional<std::string>& url) {
  if (!url) return false;
  const std::optional<URLParts> parts = ReadURL(*url);
  // Any user info, even an empty "@", names a user; "https://h:/" has an empty port.
  return parts && parts->scheme == "https" && parts->host && !parts->host->empty() &&
         !parts->has_user_info && !parts->has_fragment &&
         (parts->port.empty() || PortValue(parts->port) == 443);
}

bool GitHubAssetHost(std::string_view url) {
  const std::optional<std::string> host = URLHost(url);
  if (!host) return false;
  for (const char* asset_host : kReleaseAssetHosts) {
    if (*host == asset_host) return true;
  }
  return false;
}

std::optional<std::string> URLHost(std::string_view url) {
  std::optional<URLParts> parts = ReadURL(url);
  if (!parts) return std::nullopt;
  return parts->host;
}

}  // namespace zentutv
