#pragma once

#include <string>

#include "tv/editions.h"

namespace zentutv {

// The title shown for an installed edition: "标准版", "守护版", "轻量版" for 0 to 2,
// "ZentuTV（标准版或守护版）" for 3, empty for any other code. Pure; any thread.
std::string InstalledEditionTitle(ZentuTVEdition edition);

}  // namespace zentutv
