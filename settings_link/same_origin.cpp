#include "settings_link/same_origin.h"

#include <string>

#include "platform/matches.h"
#include "platform/url_components.h"
#include "settings_link/settings_endpoint.h"

namespace zentutv {
namespace {

// Unreserved characters and "/" only: a percent escape could hide a "/" or a dot segment.
constexpr std::string_view kPlainPathPattern = "\\A/[A-Za-z0-9._~/-]*\\z";

bool HasDotSegment(std::string_view path) {
  while (true) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    if (segment == "." || segment == "..") return true;
    if (slash == std::string_view::npos) return false;
    path.remove_prefix(slash + 1);
  }
}

// The query and fragment start at the first "?" or "#" (neither can occur earlier in a URI);
// they are never examined, so whatever they hold must not make the strict parse fail.
std::string_view WithoutQueryAndFragment(std::string_view reference) {
  return reference.substr(0, reference.find_first_of("?#"));
}

bool IsPageOfSite(const std::string& page_path, const std::string& site_path) {
  return page_path.starts_with(site_path) && Matches(page_path, kPlainPathPattern) &&
         page_path.find("//") == std::string::npos && !HasDotSegment(page_path);
}

}  // namespace

bool ZentuTVSameOrigin(std::string_view endpoint, std::optional<std::string_view> candidate,
                       std::optional<std::string_view> candidate_base) {
  std::optional<std::string> normalized = ZentuTVParseEndpoint(endpoint);
  if (!normalized || !candidate) return false;
  std::optional<URLComponents> site = ParseURLComponents(*normalized);
  // A base's query only matters for an empty reference, where it would become the page's
  // query, which is not examined either.
  std::optional<std::string_view> base;
  if (candidate_base) base = WithoutQueryAndFragment(*candidate_base);
  std::optional<URLComponents> page = ParseURLComponents(WithoutQueryAndFragment(*candidate), base);
  if (!site || !page || !ZentuTVIsHTTPAuthority(*page)) return false;
  // Only an explicit port counts: a candidate relying on the scheme's default is elsewhere.
  if (page->host != site->host || !page->port || page->port != site->port) return false;
  return IsPageOfSite(page->percent_encoded_path, site->percent_encoded_path);
}

}  // namespace zentutv
