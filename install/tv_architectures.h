#pragma once

#include <set>
#include <string>

#include "adb/link.h"

namespace zentutv {

// The ABIs the TV runs: its ABI list, or where that is absent or empty its primary and
// secondary ABI. Pieces that are no plain ABI name and "unknown" are dropped; empty when
// nothing could be read. Runs on the link's worker and blocks on it.
std::set<std::string> TVInstallArchitectures(TVLink& link);

}  // namespace zentutv
