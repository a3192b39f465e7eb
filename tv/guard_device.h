#pragma once

// Device-wide facts the background step needs: the battery allowlist and whether the TV has
// only the current user. Runs on the worker of the current TV operation and blocks on its link.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "tv/guard_session.h"

namespace zentutv {

// The allowlist kinds ("system", "system-excidle", "user") that name the session's package,
// from "cmd deviceidle whitelist", else "dumpsys deviceidle whitelist"; none when neither
// answer is usable. May be empty.
std::optional<std::set<std::string>> ReadGuardBatteryAllowlist(ZentuTVGuardSession& session);

// True when "pm list users" shows exactly one user and it is the state's user.
bool GuardTVHasOnlySelectedUser(ZentuTVGuardSession& session);

// Pure readers; any thread.
// The kinds for `package` in one allowlist answer; none when any non-empty line is malformed.
std::optional<std::set<std::string>> ParseBatteryAllowlist(const std::string& output,
                                                           const std::string& package);
// True when a user list shows exactly one user, `user`.
bool UserListHasOnly(const std::optional<std::string>& output, int64_t user);

}  // namespace zentutv
