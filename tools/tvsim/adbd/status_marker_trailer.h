#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tvsim {

// Adds a line of output right after every line that starts with the query status marker, as
// a background process of the command would: the status line is then no longer the last.
// Keeps its place across chunks. Owned by the shell stream it filters.
class StatusMarkerTrailer {
 public:
  static constexpr std::string_view kMarker = "ZENTUTV_QUERY_STATUS=";
  static constexpr std::string_view kLateLine = "late output from a background job\n";

  std::string Filter(std::string_view chunk);

 private:
  bool prefix_matches_ = true;  // the current line so far agrees with the marker
  size_t matched_ = 0;          // marker characters seen at the start of the current line
};

}  // namespace tvsim
