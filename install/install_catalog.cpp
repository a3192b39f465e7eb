#include "install/install_catalog.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "install/manifest_integer.h"
#include "platform/matches.h"
#include "platform/release_hosts.h"

namespace zentutv {
namespace {

using nlohmann::json;

constexpr char kVersionPattern[] = R"(\A[0-9]{1,8}(\.[0-9]{1,8}){1,3}\z)";
constexpr char kDigestPattern[] = R"(\A[0-9A-Fa-f]{64}\z)";
constexpr char kTagPattern[] = R"(\A[A-Za-z0-9._-]{1,90}\z)";
constexpr int64_t kLargestVersionCode = 2147483647;
constexpr int64_t kLargestMinimumSDK = 100;

// The member `key` of an object, or null when it is missing.
const json& Member(const json& object, const char* key) {
  static const json kMissing;
  const auto found = object.find(key);
  return found == object.end() ? kMissing : *found;
}

std::optional<std::string> StringMember(const json& object, const char* key) {
  const json& value = Member(object, key);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

std::string Lowercase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The entry's "github" URL when it names this very file in a release of our repository;
// anything else is ignored, not an error.
std::optional<std::string> GitHubURL(const json& entry, const std::string& file_name) {
  const std::optional<std::string> github = StringMember(entry, "github");
  const std::string_view prefix = kReleasePrefix;
  if (!github || !github->starts_with(prefix)) return std::nullopt;
  const std::string rest = github->substr(prefix.size());
  const size_t slash = rest.find('/');
  if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos) {
    return std::nullopt;
  }
  const std::string tag = rest.substr(0, slash);
  if (rest.substr(slash + 1) != file_name || tag == "." || tag == ".." ||
      !Matches(tag, kTagPattern)) {
    return std::nullopt;
  }
  return github;
}

// A published digest must carry the published identity, or the catalog lies about it.
bool AgreesWithPublished(const ZentuTVInstallPackage& record) {
  const std::optional<ZentuTVInstallPackage> published =
      FindInstallDigest(record.sha256, PinnedInstallPackages());
  return !published ||
         (published->edition == record.edition && published->version == record.version &&
          published->versionCode == record.versionCode &&
          published->minimumSDK == record.minimumSDK);
}

// The record of one edition's entry, or none when the entry breaks a rule.
std::optional<ZentuTVInstallPackage> ParseEntry(const json& entry, const InstallEdition& edition,
                                                const std::string& version,
                                                const std::string& label) {
  if (!entry.is_object()) return std::nullopt;
  const std::optional<std::string> digest = StringMember(entry, "sha256");
  if (!Matches(digest, kDigestPattern)) return std::nullopt;
  ZentuTVInstallPackage record;
  record.edition = edition.edition;
  record.version = version;
  record.versionCode = ManifestInteger(Member(entry, "versionCode"), 1, kLargestVersionCode);
  record.minimumSDK =
      ManifestInteger(Member(entry, "minSdk"), edition.lowestMinimumSDK, kLargestMinimumSDK);
  if (record.versionCode == 0 || record.minimumSDK == 0) return std::nullopt;
  record.sha256 = Lowercase(*digest);
  record.source = label;
  const std::string file_name =
      "ZentuTV-" + version + "-" + std::string(edition.catalogKey) + ".apk";
  record.downloadURLs.push_back(std::string(kWebsiteBase) + "/" + file_name);
  if (std::optional<std::string> github = GitHubURL(entry, file_name)) {
    record.downloadURLs.push_back(std::move(*github));
  }
  return record;
}

bool HeaderValid(const json& catalog) {
  return ManifestInteger(Member(catalog, "schema"), 1, 1) == 1 &&
         StringMember(catalog, "distribution") == std::optional<std::string>("independent") &&
         Member(catalog, "packages").is_object() &&
         Matches(StringMember(catalog, "version"), kVersionPattern);
}

}  // namespace

std::optional<std::vector<ZentuTVInstallPackage>> ParseInstallCatalog(
    const std::optional<Bytes>& bytes, const std::string& label) {
  if (!bytes) return std::nullopt;
  const json catalog = json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!catalog.is_object() || !HeaderValid(catalog)) return std::nullopt;
  const json& packages = catalog["packages"];
  const std::string version = catalog["version"].get<std::string>();

  std::vector<ZentuTVInstallPackage> records;
  std::set<std::string> digests;
  for (const InstallEdition& edition : InstallEditions()) {
    const auto entry = packages.find(std::string(edition.catalogKey));
    if (entry == packages.end()) continue;
    std::optional<ZentuTVInstallPackage> record = ParseEntry(*entry, edition, version, label);
    if (!record || !digests.insert(record->sha256).second || !AgreesWithPublished(*record)) {
      return std::nullopt;
    }
    records.push_back(std::move(*record));
  }
  if (records.empty()) return std::nullopt;
  return records;
}

}  // namespace zentutv
