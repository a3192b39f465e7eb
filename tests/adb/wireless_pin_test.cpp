#include "adb/wireless_pin.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

constexpr char kHost[] = "192.168.1.20";
// 32 bytes of 0x01, base64.
constexpr char kKey32[] = "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQE=";

KeyDigest AllOnes() {
  KeyDigest digest;
  digest.fill(1);
  return digest;
}

struct StoredCase {
  const char* name;
  std::string entry;  // the JSON value under the pin's key
  bool has_key;
  std::optional<int64_t> port;
};

TEST(WirelessPin, EachFieldReadsOnItsOwn) {
  const std::string key = std::string("{\"base64\": \"") + kKey32 + "\"}";
  const StoredCase cases[] = {
      {"both", "{\"key\": " + key + ", \"port\": 37005}", true, 37005},
      {"foreign member", "{\"key\": " + key + ", \"port\": 37005, \"foreign\": \"x\"}", true,
       37005},
      {"key not base64", R"({"key": {"base64": "!!"}, "port": 37005})", false, 37005},
      {"key of 31 bytes",
       R"({"key": {"base64": "AQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQ=="}, "port": 37005})",
       false, 37005},
      {"port as text", "{\"key\": " + key + ", \"port\": \"37005\"}", true, std::nullopt},
      {"not a dictionary", "\"37005\"", false, std::nullopt},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir.path() / "settings.json";
    std::ofstream(file) << "{\"zentu.adb.wireless.public-key." << kHost << "\": " << c.entry << "}";
    KeyValueStore store(file);
    WirelessPin pin = ReadWirelessPin(store, kHost);
    EXPECT_EQ(pin.key.has_value(), c.has_key);
    if (pin.key) {
      EXPECT_EQ(*pin.key, AllOnes());
    }
    EXPECT_EQ(pin.port, c.port);
    EXPECT_FALSE(ReadWirelessPin(store, "192.168.1.2").port) << "another host has no pin";
  }
}

}  // namespace
}  // namespace zentutv
