#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace zentutv {

// Checks that `bytes` is an APK archive this installer accepts and lists the native ABIs it
// carries (the directories of lib/ABI/NAME.so entries), sorted ascending, possibly empty.
// None when the first word is no local header, no end record fits, the end record fails a
// check, a central directory header is damaged or does not tile the directory exactly, or
// the archive has no "AndroidManifest.xml" entry or more than one. Reads only the end record
// and the central directory. Pure; any thread.
std::optional<std::vector<std::string>> APKArchitectures(ByteSpan bytes);

}  // namespace zentutv
