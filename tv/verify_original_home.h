#pragma once

// The proof that the TV shows its factory home: it is the only resolved default home and the
// activity in front for the current user.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "adb/link.h"
#include "tv/desktop_state.h"

namespace zentutv {

// The component of the first resumed-activity line of a "dumpsys activity activities" output
// that belongs to `user`, in full form ("pkg/.Main" becomes "pkg/pkg.Main"); none when no such
// line names one. Pure; any thread.
std::optional<std::string> ResumedComponent(std::string_view activities, int64_t user);

// True when `home` is the one resolved default home of the state's user and the resumed
// activity for that user. Runs on the operation's worker and blocks on the link.
bool VerifyOriginalHome(TVLink& link, const ZentuTVDesktopState& state, const std::string& home);

}  // namespace zentutv
