#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace zentutv {

// One installable ZentuTV APK. A value: copies own their strings and lists; the bytes of a
// picked file (up to 32 MiB) are immutable and shared by every copy. The catalog
// merge changes `downloadURLs` and `source` in place; everything else is set once by the code
// that creates the record.
struct ZentuTVInstallPackage {
  int64_t edition = 0;  // 0 standard, 1 guard, 2 lite; 3 or more is refused by the installer
  std::string version;  // "4.2.1"
  int64_t versionCode = 0;
  int64_t minimumSDK = 0;
  std::vector<std::string> architectures;   // sorted; empty when unknown or none
  std::string source;                       // the user-visible label of where it came from
  std::string sha256;                       // 64 lower-case hex digits
  std::vector<std::string> downloadURLs;    // HTTPS, tried in order
  std::shared_ptr<const Bytes> localBytes;  // the whole APK of a picked file, or null
};

// Source labels, shown to the user and compared by code.
inline constexpr char kSourceWebsite[] = "官网";
inline constexpr char kSourceGitHub[] = "GitHub";
inline constexpr char kSourceBoth[] = "官网 / GitHub";
inline constexpr char kSourcePublished[] = "已发布版本";
inline constexpr char kSourceLocal[] = "本地 APK";

// The install side's view of an edition.
struct InstallEdition {
  int64_t edition;
  std::string_view catalogKey;  // "standard", "guard", "lite"
  std::string_view package;     // Android package name
  int64_t lowestMinimumSDK;
};

// Editions 0, 1, 2 in order.
const std::vector<InstallEdition>& InstallEditions();

// The 21 built-in published releases: rows in order, editions 0, 1, 2 within a row. Built once
// on first use (safe when threads ask at once), immutable, the same list for every caller.
const std::vector<ZentuTVInstallPackage>& PinnedInstallPackages();

// The first record whose sha256 equals `digest` exactly (case-sensitive), or none.
std::optional<ZentuTVInstallPackage> FindInstallDigest(
    const std::optional<std::string>& digest, const std::vector<ZentuTVInstallPackage>& packages);

}  // namespace zentutv
