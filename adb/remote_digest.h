#pragma once

#include <optional>
#include <string>

#include "adb/link.h"

namespace zentutv {

// The SHA-256 of the TV's file at `path` as 64 lower-case hex digits, computed on the TV by
// "sha256sum", else "toybox sha256sum" (10 s, 1024 bytes each); none when neither answers
// with a line for exactly `path`. A path that is not absolute or holds a quote, a line break
// or a NUL is refused without running anything. Runs on the link's worker.
std::optional<std::string> ReadGuardAPKDigest(TVLink& link, const std::string& path);

// As ReadGuardAPKDigest; when no tool answers, the file is pulled over "sync:" (at most
// 32 MiB within 30 s, 6 s for each message) and hashed here. A refused path gives none
// without a pull. Runs on the link's worker.
std::optional<std::string> InstallDigest(TVLink& link, const std::string& path);

}  // namespace zentutv
