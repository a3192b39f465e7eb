#include "install/catalog_merge.h"

#include <algorithm>
#include <cstdint>

namespace zentutv {
namespace {

// The dot-separated groups as numbers; each group has at most 8 digits.
std::vector<uint64_t> VersionGroups(std::string_view version) {
  std::vector<uint64_t> groups(1, 0);
  for (char c : version) {
    if (c == '.') {
      groups.push_back(0);
    } else if (c >= '0' && c <= '9' && groups.back() < 100000000) {
      groups.back() = groups.back() * 10 + static_cast<uint64_t>(c - '0');
    }
  }
  return groups;
}

bool SameRelease(const ZentuTVInstallPackage& a, const ZentuTVInstallPackage& b) {
  return a.version == b.version && a.sha256 == b.sha256 && a.versionCode == b.versionCode &&
         a.minimumSDK == b.minimumSDK;
}

void AddURLs(ZentuTVInstallPackage& into, const std::vector<std::string>& urls) {
  for (const std::string& url : urls) {
    if (std::find(into.downloadURLs.begin(), into.downloadURLs.end(), url) ==
        into.downloadURLs.end()) {
      into.downloadURLs.push_back(url);
    }
  }
}

// Both lists name the same version: the mirror may add editions but must not contradict one.
MergedCatalog MergeSameVersion(std::vector<ZentuTVInstallPackage> merged,
                               const std::vector<ZentuTVInstallPackage>& mirror) {
  // Only the website's own records are matched, never one the mirror just added.
  const size_t website_count = merged.size();
  for (const ZentuTVInstallPackage& github : mirror) {
    const auto website_end = merged.begin() + static_cast<std::ptrdiff_t>(website_count);
    const auto website = std::find_if(merged.begin(), website_end, [&](const auto& record) {
      return record.edition == github.edition;
    });
    if (website == website_end) {
      merged.push_back(github);
      continue;
    }
    if (!SameRelease(*website, github)) return {std::nullopt, kCatalogInconsistent};
    AddURLs(*website, github.downloadURLs);
    website->source = kSourceBoth;
  }
  return {std::move(merged), std::nullopt};
}

}  // namespace

int CompareReleaseVersions(std::string_view a, std::string_view b) {
  const std::vector<uint64_t> left = VersionGroups(a);
  const std::vector<uint64_t> right = VersionGroups(b);
  for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const uint64_t l = i < left.size() ? left[i] : 0;
    const uint64_t r = i < right.size() ? right[i] : 0;
    if (l != r) return l < r ? -1 : 1;
  }
  return 0;
}

MergedCatalog MergeInstallCatalogs(std::optional<std::vector<ZentuTVInstallPackage>> website,
                                   std::optional<std::vector<ZentuTVInstallPackage>> mirror) {
  if (website && website->empty()) website.reset();
  if (mirror && mirror->empty()) mirror.reset();
  if (!website && !mirror) return {std::nullopt, kCatalogUnavailable};
  if (!mirror) return {std::move(website), std::nullopt};
  if (!website) return {std::move(mirror), std::nullopt};
  const int order = CompareReleaseVersions(website->front().version, mirror->front().version);
  if (order > 0) return {std::move(website), std::nullopt};
  if (order < 0) return {std::move(mirror), std::nullopt};
  return MergeSameVersion(std::move(*website), *mirror);
}

}  // namespace zentutv
