#include "tools/tvsim/adbd/device_guid.h"

#include <array>
#include <fstream>

#include "platform/random.h"

namespace tvsim {

std::optional<std::string> LoadOrCreateDeviceGuid(const std::filesystem::path& state_dir,
                                                  const std::string& serial, std::string* error) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::filesystem::path file = state_dir / "adb_wifi_guid";
  std::string guid;
  if (std::getline(std::ifstream(file), guid) && guid.starts_with("adb-")) return guid;
  std::array<uint8_t, 6> id{};
  if (!zentutv::RandomBytes(id)) {
    *error = "no random bytes for the TV's GUID";
    return std::nullopt;
  }
  guid = "adb-" + serial + "-";
  for (uint8_t byte : id) guid += kAlphabet[byte % (sizeof(kAlphabet) - 1)];
  std::ofstream out(file, std::ios::trunc);
  if (!(out << guid << '\n').flush()) {
    *error = "cannot write " + file.string();
    return std::nullopt;
  }
  return guid;
}

}  // namespace tvsim
