#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zentutv {

// Where the assistant's own releases live. The hosts are settings; the paths are fixed.
inline constexpr char kGitHubAPIHost[] = "api.github.com";
inline constexpr char kGitHubWebHost[] = "github.com";
inline constexpr char kReleasesListPath[] = "/repos/Ostrel21/zentu-tv/releases?per_page=25";
inline constexpr char kReleasesPagePath[] = "/Ostrel21/zentu-tv/releases";
inline constexpr char kReleaseDownloadPrefix[] = "/Ostrel21/zentu-tv/releases/download/";

// One IPA asset that passed every check: its version (the asset name's two or three numeric
// groups) and its download URL as the release list gave it.
struct ReleaseAsset {
  std::string version;
  std::string url;
};

// What one answer of the release list held. `answered` only when the body was a JSON array;
// `best` is the newest acceptable IPA among the final, published releases, the first one found
// winning ties.
struct ReleaseChoice {
  bool answered = false;
  std::optional<ReleaseAsset> best;
};

// Parses a release list body and picks the asset to offer. Malformed releases and assets are
// skipped; anything that is not a JSON array leaves `answered` false. Pure; any thread.
ReleaseChoice ChooseReleaseAsset(std::string_view body);

}  // namespace zentutv
