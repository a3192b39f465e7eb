#pragma once

#include <functional>
#include <string>

#include "platform/keychain.h"
#include "platform/kv_store.h"

namespace zentutv {

// A progress text sink. The runner's forwarder is one; callable from the worker.
using Progress = std::function<void(const std::string&)>;

// Where the host key and the pins live. Tests point these at stores of their own.
struct HostStores {
  Keychain* keychain;
  KeyValueStore* store;
};

// The user's keychain and key-value store.
HostStores UserStores();

}  // namespace zentutv
