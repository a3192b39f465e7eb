#pragma once

#include <libsoup/soup.h>

#include <cstdio>
#include <string>

#include "tools/releasesim/faults.h"

namespace zentutv::releasesim {

// Serves https://HOST/PATH from ROOT/HOST/PATH, read per request, with the faults applied.
// Everything runs on the main thread's default GMainContext.
struct ServerConfig {
  std::string root;
  Faults faults;
  std::FILE* log = nullptr;  // a JSON line per request, or null
};

// Registers the handler on `server`; `config` must outlive it.
void AddReleaseHandler(SoupServer* server, const ServerConfig& config);

}  // namespace zentutv::releasesim
