#pragma once

#include <chrono>
#include <string>

namespace tvsim {

// The TV's DNS-SD announcements of its debugging ports, when asked for.
struct AdvertiseOptions {
  std::string name;     // replaces every instance name; empty: Android's names
  std::string address;  // dotted IPv4 under a host name of the TV's own; empty: the daemon's
  std::chrono::milliseconds daemon_wait{5000};  // how long to wait for avahi-daemon
};

}  // namespace tvsim
