#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "tools/tvsim/adbd/endpoint.h"

namespace tvsim {

// The TV's own settings site, as the launcher on the TV serves it over plain HTTP, and the
// ways it can misbehave on demand.
struct SettingsSiteOptions {
  Endpoint listen;                      // where the site listens (port 0: any free port)
  std::optional<unsigned> status;       // the main page answers with this status instead of 200
  std::optional<std::string> redirect;  // the main page redirects (302) here instead
  std::chrono::milliseconds delay{0};   // every answer leaves this long after its request
};

}  // namespace tvsim
