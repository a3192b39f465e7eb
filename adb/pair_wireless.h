#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "adb/host_stores.h"
#include "platform/bytes.h"

namespace zentutv {

using PairCompletion = std::function<void(bool ok, const std::string& message)>;

// Pairs with a TV's wireless debugging by the six-digit code it shows, as one TV operation
// under the shared busy flag. Returns at once; `completion` runs exactly once on the main
// queue with a message in every case. On success the next TLS connection to `host` within
// 3 minutes may pin the TV's key. `code` (the digits as ASCII) stays in wiping storage until
// it has gone into SPAKE2. Callable from any thread.
void ZentuTVPairWireless(const std::string& host, int64_t port, SecretBytes code, Progress progress,
                         PairCompletion completion, HostStores stores = UserStores());

}  // namespace zentutv
