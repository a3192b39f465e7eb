#pragma once

// The TV's factory home: the system activity that was home before ZentuTV, remembered per TV
// identity so it can be told even while ZentuTV is home.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "adb/link.h"
#include "platform/kv_store.h"

namespace zentutv {

inline constexpr char kOriginalHomeKeyPrefix[] = "zentu.originalHome.";

// The factory home among `candidates` (every home activity) given the `resolved` default
// home: the stored one while it is still an eligible system home, else the resolved home when
// eligible (stored, replacing a stale value), else the only eligible home (not stored), else
// none. Eligible: a system package's activity that is neither Android's own, nor ZentuTV's,
// nor a fallback, chooser or setup screen. Only the desktop state reader calls this; it runs
// on the link's worker.
std::optional<std::string> ReadOriginalHome(TVLink& link, int64_t user, int64_t api,
                                            const std::string& identity,
                                            const std::set<std::string>& resolved,
                                            const std::set<std::string>& candidates,
                                            KeyValueStore& store);

}  // namespace zentutv
