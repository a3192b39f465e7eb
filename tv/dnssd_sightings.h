#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "tv/dnssd.h"

namespace zentutv {

// Folds the per-interface, per-protocol sightings a DNS-SD daemon reports into one service per
// (domain, type, name). Owned by one thread (Avahi's poll thread, under its lock).
class ServiceSightings {
 public:
  // True when this is the service's first sighting.
  bool Add(const DNSSDService& service, int interface, int protocol) {
    auto& seen = sightings_[Key(service)];
    return seen.insert({interface, protocol}).second && seen.size() == 1;
  }
  // True when this was the service's last sighting.
  bool Remove(const DNSSDService& service, int interface, int protocol) {
    auto it = sightings_.find(Key(service));
    if (it == sightings_.end() || it->second.erase({interface, protocol}) == 0) return false;
    if (!it->second.empty()) return false;
    sightings_.erase(it);
    return true;
  }

 private:
  using ServiceId = std::tuple<std::string, std::string, std::string>;
  static ServiceId Key(const DNSSDService& s) { return {s.domain, s.type, s.name}; }

  std::map<ServiceId, std::set<std::pair<int, int>>> sightings_;
};

}  // namespace zentutv
