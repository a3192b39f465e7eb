#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace zentutv {

// One DNS-SD service instance: the same (domain, type, name) seen on any interface is one.
struct DNSSDService {
  std::string domain;
  std::string type;
  std::string name;
};

// What a browse reports, always as main-queue tasks and never inside the call that started it.
struct DNSSDBrowseEvents {
  std::function<void(const DNSSDService&)> found;    // at the first sighting
  std::function<void(const DNSSDService&)> removed;  // when the last sighting is gone
  std::function<void()> cannot_search;               // the browse is over
};

// What a resolve reports, once, as a main-queue task. `resolved` gets socket-address records
// (a sockaddr_in or sockaddr_in6 as bytes each) to be parsed as untrusted bytes.
struct DNSSDResolveEvents {
  std::function<void(const std::vector<Bytes>& addresses)> resolved;
  std::function<void()> cannot_resolve;  // also when the time-out passed first
};

// A running browse or resolve. Destroying it stops it: no event of it runs afterwards, even one
// already posted. Main queue only.
class DNSSDOperation {
 public:
  virtual ~DNSSDOperation() = default;
};

// Service discovery as the nearby-TV search needs it. Every call and every event on the main
// queue.
class DNSSD {
 public:
  virtual ~DNSSD() = default;
  // Browses for `type` in `domain`. Never null; a browse that cannot run reports cannot_search.
  virtual std::unique_ptr<DNSSDOperation> Browse(const std::string& type, const std::string& domain,
                                                 DNSSDBrowseEvents events) = 0;
  // Resolves `service` to IPv4 addresses; after `timeout` without an answer the resolver is
  // freed and cannot_resolve reported. Never null.
  virtual std::unique_ptr<DNSSDOperation> Resolve(const DNSSDService& service,
                                                  std::chrono::milliseconds timeout,
                                                  DNSSDResolveEvents events) = 0;
};

// The system's DNS-SD: avahi-daemon over the system bus, its client running on a thread of its
// own. Without a bus or a daemon, or once the daemon goes away, browses cannot search. Create on
// the main queue.
std::shared_ptr<DNSSD> MakeAvahiDNSSD();

}  // namespace zentutv
