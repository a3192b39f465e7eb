#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "adb/link.h"

namespace zentutv {

// The version code of `package` as installed for `user`: above 0 when installed, 0 when not
// installed (or when the TV reports version code 0), -1 when the TV's answers cannot be read.
// When installed with one base APK, `digest` receives that file's SHA-256 as read from the TV;
// otherwise it is left empty. Runs on the link's worker and blocks on it.
int64_t InstallSnapshot(TVLink& link, int64_t user, int64_t api, const std::string& package,
                        std::optional<std::string>* digest);

// Where the base APK of `package` lies on the TV for `user`: under /data/app or an adopted
// volume, in the package's own folder; none when it is not installed, split into several
// APKs, or anywhere else. Runs on the link's worker and blocks on it.
std::optional<std::string> InstallPath(TVLink& link, int64_t user, int64_t api,
                                       const std::string& package);

}  // namespace zentutv
