#pragma once

// The sample the screen registry gives the install home, the address form and the update
// screen when no real core is asked for (the layout check): two TVs found nearby, one of them
// with its pairing window open, a recent TV, a pairing that succeeds, and an update check that
// finds a newer build. Answers arrive on the main queue, never inside the call; nothing goes
// to any network.

#include "app/screens/tv_services.h"

namespace zentutv {

// The sample TVs' addresses.
inline constexpr char kSampleLivingRoomHost[] = "192.168.100.200";
inline constexpr char kSampleBedroomHost[] = "192.168.100.201";
inline constexpr int64_t kSampleConnectPort = 37001;
inline constexpr int64_t kSamplePairPort = 37002;

// SampleTVServices with the reaching members filled. The recent TV lives in a store of the
// sample's own (a temporary folder of the process), never the user's. Main thread only.
TVServices SampleReachServices();

}  // namespace zentutv
