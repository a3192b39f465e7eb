#pragma once

#include <optional>
#include <string>

#include "platform/bytes.h"

namespace zentutv {

// Reads a file the user picked as an APK: its name must end in ".apk" in any case, and the
// file, judged on the descriptor it was opened as, must be a regular file of 1 to
// kMaxAPKBytes bytes. Opened non-blocking, so a FIFO, device or directory refuses at once
// instead of hanging. Reads in 32768-byte chunks; a file that grows past the limit while
// being read is refused. None on any problem; the descriptor is closed on every path.
// Blocks on the file system: a worker thread.
std::optional<Bytes> ReadSelectedAPK(const std::string& path);

// The same checks and reading without the name rule, for files that are not APKs.
std::optional<Bytes> ReadAPKSizedFile(const std::string& path);

}  // namespace zentutv
