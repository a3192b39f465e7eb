#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/update/update_outcome.h"

namespace zentutv {

// Limits of one check: no progress for 15 s, or 60 s in all, ends it; the release list may be
// at most 4 MiB, counted as it arrives, so a larger answer is never read whole.
inline constexpr int kUpdateIdleSeconds = 15;
inline constexpr int kUpdateWholeSeconds = 60;
inline constexpr int64_t kReleaseListMaxBytes = 4194304;

// The full release list URL on the API host.
std::string ReleasesListURL();
// The release page on the web host, for a person to open.
std::string ReleasesPageURL();

// One reading of the release list. `body` only for a 200 answer from https on the API host
// with 1 to 4 MiB of body that arrived whole; `received` counts the body bytes that came in
// over every hop, including those of an answer given up on.
struct ReleaseListAnswer {
  std::optional<std::string> body;
  int64_t received = 0;
};

// Reads the release list: one GET with "Accept: application/vnd.github+json", following
// redirects only to https URLs. A length announced over 4 MiB is refused before the body, and
// an unannounced one is given up on once past 4 MiB. Blocks: a worker thread, never the main
// thread.
ReleaseListAnswer FetchReleaseList();

// Starts one update check against `running_version` (the build's own by default). The list is
// read and the asset chosen on a worker; `completion` runs on the main queue exactly once,
// never inside this call. Nothing is kept between checks. Main thread.
void CheckAssistantUpdates(std::function<void(AssistantUpdateResult)> completion,
                           std::optional<std::string> running_version = std::nullopt);

}  // namespace zentutv
