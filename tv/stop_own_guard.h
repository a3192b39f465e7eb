#pragma once

// Before the factory home comes back, the chosen edition's own guard must stop: otherwise it
// would bring ZentuTV back to the front. The other edition's guard is left as the user set it.

#include <optional>
#include <string>
#include <string_view>

#include "adb/link.h"
#include "tv/desktop_state.h"

namespace zentutv {

// `raw` (a colon-separated enabled-services setting) without the pieces that name `own`, the
// others as written and in order, joined with ":". Pure; any thread.
std::string ServicesWithout(std::string_view raw, const std::string& own);

// True when the edition's guard service is not, or no longer, among the enabled
// accessibility services of the state's user; removes it when needed, only after the user
// and the setting proved unchanged. Runs on the operation's worker and blocks on the link.
bool StopOwnGuardBeforeRestore(TVLink& link, const ZentuTVDesktopState& state,
                               ZentuTVEdition edition);

}  // namespace zentutv
