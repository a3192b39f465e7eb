#pragma once

// Small queries about the TV's users, home activities and secure settings. Each runs on the
// worker of the current TV operation and blocks on its authorised link; an answer that does
// not match its strict pattern counts as unreadable.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "adb/link.h"

namespace zentutv {

// The current Android user, or -1 when it cannot be told. Below API 17 it is 0 and nothing
// is sent. Where neither "am" nor "cmd activity" names the user (API 25 and lower), a TV
// listing exactly one user, user 0, counts as user 0.
int64_t ReadAndroidUser(TVLink& link, int64_t api);

// A re-read of the current user against the one an operation started with. A re-read that
// fails is kUnreadable: no evidence of a switch, and no proof of the same user either.
enum class UserCheck { kSame, kChanged, kUnreadable };
UserCheck CheckAndroidUser(TVLink& link, int64_t api, int64_t user);

// The activities that answer the home intent for `user`: the one the TV resolves when
// `resolve`, else every candidate; full component names. Asks "cmd package", then "pm";
// empty when the TV answered that nothing matched, or when neither gave anything usable.
std::set<std::string> ReadHomeComponents(TVLink& link, int64_t user, int64_t api, bool resolve);

// The trimmed value of the secure setting `key` for `user`; none when the query failed.
std::optional<std::string> ReadGuardSetting(TVLink& link, int64_t user, int64_t api,
                                            const std::string& key);

}  // namespace zentutv
