#include "app/update/release_choice.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "app/update/ios_version.h"
#include "platform/url_components.h"

namespace zentutv {
namespace {

using JSON = nlohmann::json;

constexpr char kAssetNamePattern[] =
    "\\AZentuTV-Mobile-Assistant-iOS-([0-9]{1,6}\\.[0-9]{1,6}(?:\\.[0-9]{1,6})?)"
    "(?:-unsigned)?\\.ipa\\z";

// The asset's version when `name` matches the asset name pattern (any letter case).
std::optional<std::string> AssetNameVersion(const std::string& name) {
  thread_local std::unique_ptr<icu::RegexPattern> pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse_error;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(kAssetNamePattern),
                                   UREGEX_CASE_INSENSITIVE, parse_error, status));
    if (U_FAILURE(status)) compiled.reset();
    return compiled;
  }();
  if (!pattern) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(name);
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
  if (U_FAILURE(status) || !matcher || !matcher->find(status) || U_FAILURE(status)) {
    return std::nullopt;
  }
  std::string version;
  matcher->group(1, status).toUTF8String(version);
  if (U_FAILURE(status)) return std::nullopt;
  return version;
}

// A download link on the web host inside the repository's release downloads whose last part
// is exactly the asset's name; nothing else (user, port, query, fragment) may come with it.
bool IsReleaseDownloadURL(const std::string& url, const std::string& name) {
  // In an RFC 3986 URI, "?" and "#" only ever start the query or the fragment, even empty ones.
  if (url.find_first_of("?#") != std::string::npos) return false;
  std::optional<URLComponents> parts = ParseURLComponents(url);
  if (!parts || parts->scheme != "https" || parts->host != kGitHubWebHost || parts->user ||
      parts->password || parts->port) {
    return false;
  }
  const std::string_view prefix = kReleaseDownloadPrefix;
  std::string_view path = parts->path;
  if (path.substr(0, prefix.size()) != prefix) return false;
  path.remove_prefix(prefix.size());
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view tag = path.substr(0, slash);
  const std::string_view file = path.substr(slash + 1);
  return !tag.empty() && tag.front() != '.' && file == name;
}

bool IsFalse(const JSON& release, const char* key) {
  auto it = release.find(key);
  return it != release.end() && it->is_boolean() && !it->get<bool>();
}

std::optional<ReleaseAsset> CandidateAsset(const JSON& asset) {
  if (!asset.is_object()) return std::nullopt;
  auto name = asset.find("name");
  auto url = asset.find("browser_download_url");
  if (name == asset.end() || url == asset.end() || !name->is_string() || !url->is_string()) {
    return std::nullopt;
  }
  const std::string& name_text = name->get_ref<const std::string&>();
  const std::string& url_text = url->get_ref<const std::string&>();
  std::optional<std::string> version = AssetNameVersion(name_text);
  if (!version || !IsReleaseDownloadURL(url_text, name_text)) return std::nullopt;
  return ReleaseAsset{*version, url_text};
}

void ConsiderRelease(const JSON& release, std::optional<ReleaseAsset>& best) {
  if (!release.is_object() || !IsFalse(release, "draft") || !IsFalse(release, "prerelease")) {
    return;
  }
  auto assets = release.find("assets");
  if (assets == release.end() || !assets->is_array()) return;
  for (const JSON& asset : *assets) {
    std::optional<ReleaseAsset> candidate = CandidateAsset(asset);
    if (candidate && (!best || IsNewerIOSVersion(candidate->version, best->version))) {
      best = std::move(candidate);
    }
  }
}

}  // namespace

ReleaseChoice ChooseReleaseAsset(std::string_view body) {
  ReleaseChoice choice;
  const JSON list = JSON::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) return choice;
  choice.answered = true;
  for (const JSON& release : list) ConsiderRelease(release, choice.best);
  return choice;
}

}  // namespace zentutv
