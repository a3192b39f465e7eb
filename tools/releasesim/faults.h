#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zentutv::releasesim {

// What the server does differently for one HOST/PATH. Main thread only.
struct Fault {
  std::optional<std::string> redirect;  // 302 to this URL
  std::optional<unsigned> status;       // this status, the file as body
  std::optional<uint64_t> length;       // announce this length, send at most the file
  std::optional<uint64_t> truncate;     // announce the true length, send this many bytes, close
  bool chunked = false;                 // no length announced
  bool endless = false;                 // a chunked body that never ends
  std::optional<unsigned> stall_ms;     // answer only after this long
  std::optional<uint64_t> rate;         // bytes per second
};

// Keyed by "HOST/PATH" (host without port, path with its leading "/").
using Faults = std::map<std::string, Fault, std::less<>>;

// "HOST/PATH=VALUE" split at the first "="; none when either side is empty.
std::optional<std::pair<std::string, std::string>> SplitFaultEntry(std::string_view entry);

}  // namespace zentutv::releasesim
