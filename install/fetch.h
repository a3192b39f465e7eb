#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/bytes.h"

namespace zentutv {

// Downloads one catalog or APK and returns its whole body, or none on any failure: a URL
// outside the website's update folder, the exact mirror URL or the GitHub release prefix (no
// traffic at all then), a transport or TLS error, a status other than 200, a refused redirect,
// an announced length of 0 or past `limit`, a body growing past `limit` or ending early, or
// the time limits. Limits up to 256 KiB get the catalog bounds (idle 6 s, whole transfer
// 12 s), larger ones the APK bounds (15 s, 65 s); either way the call returns within 14 s or
// 70 s. Only release downloads follow redirects: up to four, each to a release-asset host.
// Every request says "User-Agent: ZentuTV-iOS-Assistant". Blocks: a worker thread, never the
// main queue.
std::optional<Bytes> Fetch(const std::string& url, uint64_t limit);

}  // namespace zentutv
