#pragma once

// Where the installed ZentuTV APK lies and the proof that it is an official build. Both run
// on the worker of the current TV operation and block on its link; the proof may also read
// the live release catalogs from there.

#include <optional>
#include <string>

#include "adb/link.h"
#include "tv/desktop_state.h"

namespace zentutv {

// The APK path of `edition`'s package for the state's user; none unless the state lists the
// edition as installed, or when the path cannot be read.
std::optional<std::string> InstalledGuardAPKPath(TVLink& link, const ZentuTVDesktopState& state,
                                                 ZentuTVEdition edition);

// The installed APK path, only when its SHA-256 (by a tool on the TV, else by pulling the
// file) is a published release, else a release of the live catalogs, of `edition`; for 3
// (standard or guard) any release but a lite one.
std::optional<std::string> VerifiedGuardAPKPath(TVLink& link, const ZentuTVDesktopState& state,
                                                ZentuTVEdition edition);

// Whether a release of `releaseEdition` proves an APK of `edition`. Pure; any thread.
bool ReleaseProvesEdition(ZentuTVEdition releaseEdition, ZentuTVEdition edition);

}  // namespace zentutv
