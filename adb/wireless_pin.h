#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "adb/tls_connect.h"
#include "platform/kv_store.h"

namespace zentutv {

// The TV's TLS key and the wireless-debugging port of the last TLS connection to one host.
struct WirelessPin {
  std::optional<KeyDigest> key;  // none when missing or malformed
  std::optional<int64_t> port;
};

// Reads the pin stored for `host` (the host text exactly as the user gave it).
WirelessPin ReadWirelessPin(KeyValueStore& store, const std::string& host);
// Replaces the pin for `host` after a successful TLS connection.
bool StoreWirelessPin(KeyValueStore& store, const std::string& host, const KeyDigest& key,
                      int64_t port);

}  // namespace zentutv
