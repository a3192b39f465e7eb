/*
 * Reads and writes whole files in binary mode for tests, and makes repeatable test content of a
 * given size.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace tvsim_test {

inline bool WriteFile(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  return static_cast<bool>(out.flush());
}

inline std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Bytes that differ from position to position, so a lost or repeated chunk shows.
inline std::string PatternBytes(size_t size) {
  std::string out(size, '\0');
  // The i / 251 term shifts the pattern, so blocks of 256 bytes differ too: byte 0 is 0, but byte
  // 256 is (1792 + 1) & 0xFF = 1.
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return out;
}

}  // namespace tvsim_test
