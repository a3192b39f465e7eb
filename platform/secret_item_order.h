#pragma once

#include <cstdint>
#include <string>
#include <tuple>

namespace zentutv {

// One Secret Service item that matched a search: its creation time in seconds and its D-Bus
// object path.
struct MatchedItem {
  uint64_t created = 0;
  std::string path;
};

// The order in which every process reads matches, so that two items under one name (two
// processes that raced, or an older copy of the program) always give the same one: oldest
// first; items of the same second by object path, which the service never reuses.
inline bool ReadsBefore(const MatchedItem& a, const MatchedItem& b) {
  return std::tie(a.created, a.path) < std::tie(b.created, b.path);
}

}  // namespace zentutv
