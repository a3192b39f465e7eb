#include "tools/tvsim/adbd/status_marker_trailer.h"

namespace tvsim {

std::string StatusMarkerTrailer::Filter(std::string_view chunk) {
  std::string out;
  for (char c : chunk) {
    out.push_back(c);
    if (c == '\n') {
      if (prefix_matches_ && matched_ == kMarker.size()) out += kLateLine;
      prefix_matches_ = true;
      matched_ = 0;
    } else if (prefix_matches_ && matched_ < kMarker.size()) {
      if (c == kMarker[matched_]) {
        ++matched_;
      } else {
        prefix_matches_ = false;
      }
    }
  }
  return out;
}

}  // namespace tvsim
