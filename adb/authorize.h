#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "adb/host_stores.h"
#include "adb/link.h"

namespace zentutv {

// How far authorization may go. kKnownOnly accepts only what the TV already trusts: a signed
// token the TV recognises or a key pinned earlier. It never asks the owner for approval, never
// takes a just-paired key on trust and stores nothing, for work done behind the user's back
// (removing a leftover file) that must not put a prompt on the TV.
enum class AuthorizeScope { kFull, kKnownOnly };

// Turns a freshly connected link into an authorized ADB connection: the legacy road (signed
// token, the owner's approval on the TV) or, after "STLS", TLS 1.3 with the TV's key pinned.
// On failure `message` may hold the text for the user. Never closes the link. Runs on the
// operation's worker; `progress` is called from there.
bool Authorize(TVLink& link, const std::string& host, int64_t port, const Progress& progress,
               std::optional<std::string>* message, HostStores stores = UserStores(),
               AuthorizeScope scope = AuthorizeScope::kFull);

}  // namespace zentutv
