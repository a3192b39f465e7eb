/*
 * Cuts at the first "=", so a value may hold more of them: "h/p=u?a=b" gives "h/p" and "u?a=b".
 */
#include "tools/releasesim/faults.h"

namespace zentutv::releasesim {

std::optional<std::pair<std::string, std::string>> SplitFaultEntry(std::string_view entry) {
  const size_t equals = entry.find('=');
  if (equals == std::string_view::npos || equals == 0 || equals + 1 == entry.size()) return {};
  return std::pair<std::string, std::string>(entry.substr(0, equals), entry.substr(equals + 1));
}

}  // namespace zentutv::releasesim
