#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keychain.h"

namespace zentutv {

// How the Manage screens reach the saved link: the store's public entry points, passed in so
// that a test can run the screens over a keychain of its own. Called on the main thread.
struct ManageLinkStore {
  std::function<std::optional<std::string>()> read;
  std::function<bool(std::string_view endpoint)> save;
  std::function<void()> forget;  // callers read again to learn the outcome
};

// The store over `keychain`, which must outlive every copy of the functions.
ManageLinkStore LinkStoreOn(Keychain& keychain);

}  // namespace zentutv
