#pragma once

// A scripted core with the fullest state each desktop screen can show: two editions, the
// guard row, all seven guard results with their longest texts, a factory home. The screen
// registry gives it to the desktop screens when no TV is named, so the layout check (which
// names none) renders them at their largest; `zentutv-assistant` itself refuses those screens
// without --tv. Answers arrive on the main queue, never inside the call, as the real core's do.

#include "app/screens/tv_services.h"

namespace zentutv {

// The address the sample TV is shown at.
inline constexpr char kSampleTVHost[] = "192.168.100.200";
inline constexpr int64_t kSampleTVPort = 5555;

// Main thread only. Nothing is stored: the sample has no key-value store of the user's.
TVServices SampleTVServices();
ZentuTVDesktopState SampleDesktopState();
// Release 4.2.1 in three editions; the guard build's only ABI is one the sample TV lacks, so
// one choice shows disabled with its reason.
std::vector<ZentuTVInstallPackage> SampleCatalog();

}  // namespace zentutv
