#pragma once

#include <cstdint>
#include <string>

namespace zentutv {

// The decisions a download makes, apart from the transfer so each can be read alone. Pure.

// A GitHub release download: the only kind that may follow redirects.
bool ReleaseAssetURL(const std::string& url);

// Whether `url` may be requested at all; refused URLs send nothing.
bool FetchAllowed(const std::string& url);

// Whether a redirect to `location` is followed, after `redirects` were already followed.
bool RedirectAllowed(bool release_asset, uint64_t redirects, const std::string& location);

// Whether a response that ended the redirects is worth reading: status 200 from an allowed
// host over https, with an announced length (-1 for unknown) that fits `limit`.
bool ResponseUsable(bool release_asset, int status, const std::string& final_url,
                    int64_t content_length, uint64_t limit);

}  // namespace zentutv
