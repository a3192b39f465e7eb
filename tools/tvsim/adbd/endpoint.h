#pragma once

#include <cstdint>
#include <string>

namespace tvsim {

// An IPv4 address and TCP port, as a port is asked for (port 0: any free one) or bound.
struct Endpoint {
  std::string address;
  uint16_t port = 0;
};

}  // namespace tvsim
