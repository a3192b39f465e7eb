#include "install/fetch_policy.h"

#include <optional>
#include <string_view>

#include "install/https_url.h"
#include "platform/release_hosts.h"

namespace zentutv {
namespace {

constexpr uint64_t kMostRedirects = 4;

bool HostIs(const std::string& url, std::string_view host) {
  const std::optional<std::string> url_host = URLHost(url);
  return url_host && *url_host == host;
}

}  // namespace

bool ReleaseAssetURL(const std::string& url) {
  return url.starts_with(kReleasePrefix) && HostIs(url, kGitHubWebHost);
}

bool FetchAllowed(const std::string& url) {
  const bool website =
      url.starts_with(std::string(kWebsiteBase) + "/") && HostIs(url, kWebsiteHost);
  return InstallHTTPSURL(url) && (website || url == kMirrorCatalogURL || ReleaseAssetURL(url));
}

bool RedirectAllowed(bool release_asset, uint64_t redirects, const std::string& location) {
  return release_asset && redirects < kMostRedirects && InstallHTTPSURL(location) &&
         GitHubAssetHost(location);
}

bool ResponseUsable(bool release_asset, int status, const std::string& final_url,
                    int64_t content_length, uint64_t limit) {
  const bool host_allowed =
      HostIs(final_url, kWebsiteHost) || final_url == kMirrorCatalogURL ||
      (release_asset && (HostIs(final_url, kGitHubWebHost) || GitHubAssetHost(final_url)));
  const bool length_fits = content_length == -1 ||
                           (content_length > 0 && static_cast<uint64_t>(content_length) <= limit);
  return status == 200 && InstallHTTPSURL(final_url) && host_allowed && length_fits;
}

}  // namespace zentutv
