#pragma once

#include <cstdint>

#include "adb/link.h"

namespace zentutv {

// Whether the standard package may now be replaced by the other full edition (standard and
// guard share one package): only while it is neither `user`'s home (the resolved home, or
// from API 29 the home role holder) nor running its guard service. False whenever something
// it needs cannot be read. Runs on the link's worker and blocks on it.
bool FullEditionCanChange(TVLink& link, int64_t user, int64_t api);

}  // namespace zentutv
