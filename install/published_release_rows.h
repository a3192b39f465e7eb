#pragma once

// The published releases as the build compiled them in from its data file (one row per
// version and edition, in list order). The file is checked while building, so every row here
// is well formed; the definition is generated.

#include <cstdint>
#include <span>

namespace zentutv {

struct PublishedReleaseRow {
  int64_t edition;
  const char* version;
  int64_t versionCode;
  int64_t minimumSDK;
  const char* sha256;
};

// Any thread; static data.
std::span<const PublishedReleaseRow> PublishedReleaseRows();

}  // namespace zentutv
