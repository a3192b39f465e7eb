#include "tools/tvsim/settings/settings_key.h"

#include <fstream>
#include <random>

namespace tvsim {
namespace {

constexpr size_t kKeyLength = 16;
constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

bool IsKey(const std::string& text) {
  return text.size() >= 8 && text.size() <= 64 &&
         text.find_first_not_of(kAlphabet) == std::string::npos;
}

std::string NewKey() {
  std::random_device source;
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  std::string key;
  for (size_t i = 0; i < kKeyLength; ++i) key += kAlphabet[pick(source)];
  return key;
}

}  // namespace

std::optional<std::string> LoadOrCreateSettingsKey(const std::filesystem::path& state_dir,
                                                   std::string* error) {
  const std::filesystem::path file = state_dir / "settings_key";
  std::error_code ignored;
  if (std::filesystem::exists(file, ignored)) {
    std::ifstream in(file);
    std::string key;
    std::getline(in, key);
    if (!in.bad() && IsKey(key)) return key;
    *error = "the settings key in " + file.string() + " is not 8 to 64 characters a-z0-9";
    return std::nullopt;
  }
  std::filesystem::create_directories(state_dir, ignored);
  const std::string key = NewKey();
  std::ofstream out(file, std::ios::trunc);
  out << key << "\n";
  out.close();
  if (!out) {
    *error = "cannot write " + file.string();
    return std::nullopt;
  }
  return key;
}

}  // namespace tvsim
