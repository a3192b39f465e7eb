#pragma once

#include <string>

#include "adb/host_stores.h"
#include "adb/link.h"
#include "tv/desktop_state.h"

namespace zentutv {

// Adds `edition`'s guard service to the TV's accessibility services through a guard session
// (official-APK proof and write gate first) and checks that it binds. True only when the
// service was verified bound; `message` is the guard's own text either way. Runs on the
// operation's worker and blocks on the link.
bool EnableGuard(TVLink& link, const ZentuTVDesktopState& state, ZentuTVEdition edition,
                 const Progress& progress, std::string& message);

}  // namespace zentutv
