#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "adb/tls_connect.h"
#include "platform/kv_store.h"

namespace zentutv {

// What the user is told when a wireless connection succeeded but its pin could not be saved:
// without the pin the next connection could not check the TV's key, so this one is not used.
inline constexpr char kPinNotStored[] =
    "无法保存这台电视的加密密钥，连接未完成。请检查本机设置文件夹的权限后重试。";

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
