#pragma once

// Opening one of the TV's own settings pages so the user can finish a change with the
// remote, and telling from "am start"'s answer whether the page came up.

#include <optional>
#include <string>

#include "adb/link.h"
#include "tv/desktop_state.h"

namespace zentutv {

// The desktop action codes that open a page: 2 the accessibility page; any other value the
// default-home page.
inline constexpr int64_t kOpenAccessibilitySettingsAction = 2;

// Starts the page for `action` as the state's user ("am start -W", 12 s, 4096 bytes) and
// returns whether the TV's answer proves it opened; false for a failed query. Runs on the
// operation's worker and blocks on the link.
bool OpenTVSettings(TVLink& link, const ZentuTVDesktopState& state, int64_t action);

// Whether an "am start" output proves the activity was started or brought to the front: no
// error, exception or non-ok status line anywhere, and a "Status: ok", an "Activity:" line
// or the delivered-warning. False for none. Pure; any thread.
bool TVSettingsOpened(const std::optional<std::string>& output);

}  // namespace zentutv
