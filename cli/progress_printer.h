#pragma once

#include <cstdio>
#include <string>

namespace zentutv {

// Progress texts go to stderr as they arrive (main queue).
inline void PrintProgress(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace zentutv
