#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentutv {

// True when `url` is an https URL without user name, password or fragment whose port is absent
// or 443. The query is not examined. Pure; any thread.
bool InstallHTTPSURL(const std::optional<std::string>& url);

// True when the URL's host is one of GitHub's two release-asset hosts. Pure; any thread.
bool GitHubAssetHost(std::string_view url);

// The host of an absolute URL as written, or none when the text does not parse. Pure.
std::optional<std::string> URLHost(std::string_view url);

}  // namespace zentutv
