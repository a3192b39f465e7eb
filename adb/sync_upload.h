#pragma once

#include <functional>
#include <optional>
#include <string>

#include "adb/link.h"
#include "platform/bytes.h"

namespace zentutv {

// Called with "正在把 APK 传到电视 · N%" as the upload goes.
using UploadProgress = std::function<void(const std::string& text)>;

// A new path "/data/local/tmp/zentutv-install-<16 hex digits>.apk" from 8 random bytes, or
// none when the random source fails. Any thread.
std::optional<std::string> CreateRemotePath();

// Uploads `bytes` to `path` over "sync:" in 32768-byte chunks, each acknowledged before the
// next. Progress is reported only for a chunk the TV took (so a failed last write never shows
// 100%), whenever the percentage rose by 20 or reached 100. True only when the TV answered
// "OKAY" and the stream was closed; every outcome after the open closes the stream. Runs on
// the link's worker; `progress` is called there, synchronously.
bool UploadAPK(TVLink& link, ByteSpan bytes, const std::string& path,
               const UploadProgress& progress);

}  // namespace zentutv
