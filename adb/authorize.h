#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "adb/host_stores.h"
#include "adb/link.h"

namespace zentutv {

// Turns a freshly connected link into an authorized ADB connection: the legacy road (signed
// token, the owner's approval on the TV) or, after "STLS", TLS 1.3 with the TV's key pinned.
// On failure `message` may hold the text for the user. Never closes the link. Runs on the
// operation's worker; `progress` is called from there.
bool Authorize(TVLink& link, const std::string& host, int64_t port, const Progress& progress,
               std::optional<std::string>* message, HostStores stores = UserStores());

}  // namespace zentutv
