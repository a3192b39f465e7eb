#include "adb/wireless_pin.h"

#include <algorithm>

namespace zentutv {
namespace {

constexpr char kPinKeyPrefix[] = "zentu.adb.wireless.public-key.";

}  // namespace

WirelessPin ReadWirelessPin(KeyValueStore& store, const std::string& host) {
  WirelessPin pin;
  std::optional<KVDictionary> value = store.Dictionary(kPinKeyPrefix + host);
  if (!value) return pin;
  if (auto it = value->find("key"); it != value->end()) {
    const auto* bytes = std::get_if<Bytes>(&it->second);
    if (bytes != nullptr && bytes->size() == 32) {
      KeyDigest digest;
      std::copy(bytes->begin(), bytes->end(), digest.begin());
      pin.key = digest;
    }
  }
  if (auto it = value->find("port"); it != value->end()) {
    if (const auto* port = std::get_if<int64_t>(&it->second)) pin.port = *port;
  }
  return pin;
}

bool StoreWirelessPin(KeyValueStore& store, const std::string& host, const KeyDigest& key,
                      int64_t port) {
  return store.SetDictionary(kPinKeyPrefix + host,
                             KVDictionary{{"key", Bytes(key.begin(), key.end())}, {"port", port}});
}

}  // namespace zentutv
