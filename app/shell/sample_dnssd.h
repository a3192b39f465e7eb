#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tv/dnssd.h"

namespace zentutv {

// One announcement the sample answers: a service of `type` named `name` at host:port.
struct SampleAnnouncement {
  std::string type;
  std::string name;
  std::string host;
  uint16_t port = 0;
};

// A DNS-SD layer that answers every browse with fixed announcements and every resolve with
// their addresses, on the main queue and never inside the call, as the daemon's layer does;
// nothing goes to any network. For the screen registry's sample of the install home.
// Main queue only.
std::shared_ptr<DNSSD> MakeSampleDNSSD(std::vector<SampleAnnouncement> announcements);

}  // namespace zentutv
