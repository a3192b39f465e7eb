// DNS-SD on avahi-daemon. Avahi's client runs on its threaded poll; our calls into it take the
// poll's lock, and Avahi runs its callbacks with that lock held. Whatever a callback learns is
// posted to the main queue as a task carrying our operation id, never an Avahi pointer: by the
// time the task runs the browser or resolver may be gone and its address reused.
#include <arpa/inet.h>
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>
#include <netinet/in.h>

#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/main_queue.h"
#include "tv/dnssd.h"
#include "tv/dnssd_sightings.h"

namespace zentutv {
namespace {

// Avahi names have no trailing dot; the services we report keep the dotted form ("local.").
std::string WithoutTrailingDot(const std::string& text) {
  if (!text.empty() && text.back() == '.') return text.substr(0, text.size() - 1);
  return text;
}
std::string WithTrailingDot(const char* text) {
  std::string out = text ? text : "";
  if (out.empty() || out.back() != '.') out += '.';
  return out;
}

// The live operations and their events. Main queue only.
struct MainSide {
  std::unordered_map<uint64_t, DNSSDBrowseEvents> browses;
  std::unordered_map<uint64_t, DNSSDResolveEvents> resolves;
};

class AvahiCore;

// Poll-locked: one per Avahi browser. Avahi reports a service once per interface and protocol;
// `sightings` folds those into one service per (domain, type, name).
struct BrowseRecord {
  AvahiCore* core = nullptr;
  uint64_t id = 0;
  AvahiServiceBrowser* browser = nullptr;
  ServiceSightings sightings;
};

// Poll-locked: one per Avahi resolver.
struct ResolveRecord {
  AvahiCore* core = nullptr;
  uint64_t id = 0;
  AvahiServiceResolver* resolver = nullptr;
};

class PollLock {
 public:
  explicit PollLock(AvahiThreadedPoll* poll) : poll_(poll) { avahi_threaded_poll_lock(poll_); }
  ~PollLock() { avahi_threaded_poll_unlock(poll_); }
  PollLock(const PollLock&) = delete;
  PollLock& operator=(const PollLock&) = delete;

 private:
  AvahiThreadedPoll* poll_;
};

// Owns the poll thread, the client and every Avahi object. Created and destroyed on the main
// queue; members marked poll-locked are touched only with the poll's lock held.
class AvahiCore {
 public:
  AvahiCore() : poll_(avahi_threaded_poll_new()), main_(std::make_shared<MainSide>()) {
    if (poll_ != nullptr && avahi_threaded_poll_start(poll_) < 0) {
      avahi_threaded_poll_free(poll_);
      poll_ = nullptr;
    }
  }
  ~AvahiCore() {
    if (poll_ == nullptr) return;
    avahi_threaded_poll_stop(poll_);
    FreeAll();
    avahi_threaded_poll_free(poll_);
  }
  AvahiCore(const AvahiCore&) = delete;
  AvahiCore& operator=(const AvahiCore&) = delete;

  void set_self(std::weak_ptr<AvahiCore> self) { self_ = std::move(self); }

  // Main queue. Returns the id; events arrive later.
  uint64_t StartBrowse(const std::string& type, const std::string& domain,
                       DNSSDBrowseEvents events) {
    const uint64_t id = ++next_id_;
    main_->browses.emplace(id, std::move(events));
    bool started = false;
    if (poll_ != nullptr) {
      PollLock lock(poll_);
      if (ConnectLocked()) {
        auto record = std::make_unique<BrowseRecord>();
        record->core = this;
        record->id = id;
        record->browser = avahi_service_browser_new(
            client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, WithoutTrailingDot(type).c_str(),
            WithoutTrailingDot(domain).c_str(), static_cast<AvahiLookupFlags>(0), OnBrowse,
            record.get());
        started = record->browser != nullptr;
        if (started) browses_.emplace(id, std::move(record));
      }
    }
    if (!started) PostCannotSearch(main_, id);
    return id;
  }

  // Main queue.
  uint64_t StartResolve(const DNSSDService& service, std::chrono::milliseconds timeout,
                        DNSSDResolveEvents events) {
    const uint64_t id = ++next_id_;
    main_->resolves.emplace(id, std::move(events));
    bool started = false;
    if (poll_ != nullptr) {
      PollLock lock(poll_);
      if (ConnectLocked()) {
        auto record = std::make_unique<ResolveRecord>();
        record->core = this;
        record->id = id;
        record->resolver = avahi_service_resolver_new(
            client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, service.name.c_str(),
            WithoutTrailingDot(service.type).c_str(), WithoutTrailingDot(service.domain).c_str(),
            AVAHI_PROTO_INET, static_cast<AvahiLookupFlags>(0), OnResolve, record.get());
        started = record->resolver != nullptr;
        if (started) resolves_.emplace(id, std::move(record));
      }
    }
    if (!started) {
      PostCannotResolve(main_, id);
      return id;
    }
    // Avahi's own resolver waits far longer than a search can; the limit is ours.
    std::weak_ptr<AvahiCore> weak = self_;
    PostToMainAfter(timeout, [weak, id] {
      if (auto core = weak.lock()) core->ExpireResolve(id);
    });
    return id;
  }

  // Main queue: frees the Avahi object; no event of `id` runs after this.
  void End(uint64_t id) {
    main_->browses.erase(id);
    main_->resolves.erase(id);
    if (poll_ == nullptr) return;
    PollLock lock(poll_);
    FreeBrowseLocked(id);
    FreeResolveLocked(id);
    // An idle client is let go: it could only report a lost daemon to nobody, perhaps after the
    // main queue is gone. The next operation connects again.
    if (browses_.empty() && resolves_.empty() && client_ != nullptr) {
      avahi_client_free(client_);
      client_ = nullptr;
    }
  }

 private:
  // Poll-locked. A client that failed is replaced, so a daemon that came back is found again.
  bool ConnectLocked() {
    if (client_ != nullptr) return true;
    int error = 0;
    client_ = avahi_client_new(avahi_threaded_poll_get(poll_), static_cast<AvahiClientFlags>(0),
                               OnClientState, this, &error);
    return client_ != nullptr;
  }

  void FreeBrowseLocked(uint64_t id) {
    auto it = browses_.find(id);
    if (it == browses_.end()) return;
    avahi_service_browser_free(it->second->browser);
    browses_.erase(it);
  }
  void FreeResolveLocked(uint64_t id) {
    auto it = resolves_.find(id);
    if (it == resolves_.end()) return;
    avahi_service_resolver_free(it->second->resolver);
    resolves_.erase(it);
  }
  // Poll thread stopped or poll-locked.
  void FreeAll() {
    for (auto& [id, record] : browses_) avahi_service_browser_free(record->browser);
    for (auto& [id, record] : resolves_) avahi_service_resolver_free(record->resolver);
    browses_.clear();
    resolves_.clear();
    if (client_ != nullptr) avahi_client_free(client_);
    client_ = nullptr;
  }

  // Main queue.
  void ExpireResolve(uint64_t id) {
    auto it = main_->resolves.find(id);
    if (it == main_->resolves.end()) return;
    DNSSDResolveEvents events = std::move(it->second);
    End(id);  // the resolver is freed before the caller hears of it
    if (events.cannot_resolve) events.cannot_resolve();
  }

  // Main queue: the daemon went away. Every operation ends; the next one connects again.
  void ClientFailed() {
    {
      PollLock lock(poll_);
      if (client_ == nullptr || avahi_client_get_state(client_) != AVAHI_CLIENT_FAILURE) return;
      FreeAll();
    }
    auto browses = std::move(main_->browses);
    auto resolves = std::move(main_->resolves);
    main_->browses.clear();
    main_->resolves.clear();
    for (auto& [id, events] : browses) {
      if (events.cannot_search) events.cannot_search();
    }
    for (auto& [id, events] : resolves) {
      if (events.cannot_resolve) events.cannot_resolve();
    }
  }

  static void PostCannotSearch(const std::weak_ptr<MainSide>& weak, uint64_t id) {
    PostToMain([weak, id] {
      auto main = weak.lock();
      if (!main) return;
      auto it = main->browses.find(id);
      if (it == main->browses.end()) return;
      DNSSDBrowseEvents events = std::move(it->second);
      main->browses.erase(it);
      if (events.cannot_search) events.cannot_search();
    });
  }
  static void PostCannotResolve(const std::weak_ptr<MainSide>& weak, uint64_t id) {
    PostToMain([weak, id] {
      TakeResolve(weak, id, [](DNSSDResolveEvents& events) {
        if (events.cannot_resolve) events.cannot_resolve();
      });
    });
  }
  // Main queue: the resolve's one event; the entry goes first, so a resolve reports once.
  template <typename Deliver>
  static void TakeResolve(const std::weak_ptr<MainSide>& weak, uint64_t id, Deliver deliver) {
    auto main = weak.lock();
    if (!main) return;
    auto it = main->resolves.find(id);
    if (it == main->resolves.end()) return;
    DNSSDResolveEvents events = std::move(it->second);
    main->resolves.erase(it);
    deliver(events);
  }
  static void PostSighting(const std::weak_ptr<MainSide>& weak, uint64_t id, bool found,
                           DNSSDService service) {
    PostToMain([weak, id, found, service = std::move(service)] {
      auto main = weak.lock();
      if (!main) return;
      auto it = main->browses.find(id);
      if (it == main->browses.end()) return;
      // A copy: the handler may end this browse and erase the entry it came from.
      auto handler = found ? it->second.found : it->second.removed;
      if (handler) handler(service);
    });
  }

  // Poll thread, lock held.
  static void OnClientState(AvahiClient*, AvahiClientState state, void* userdata) {
    if (state != AVAHI_CLIENT_FAILURE) return;
    auto* core = static_cast<AvahiCore*>(userdata);
    std::weak_ptr<AvahiCore> weak = core->self_;
    PostToMain([weak] {
      if (auto alive = weak.lock()) alive->ClientFailed();
    });
  }

  // Poll thread, lock held.
  static void OnBrowse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                       AvahiBrowserEvent event, const char* name, const char* type,
                       const char* domain, AvahiLookupResultFlags, void* userdata) {
    auto* record = static_cast<BrowseRecord*>(userdata);
    const std::weak_ptr<MainSide> main = record->core->main_;
    if (event == AVAHI_BROWSER_FAILURE) {
      PostCannotSearch(main, record->id);
      return;
    }
    if (event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE) return;  // hints ignored
    DNSSDService service{WithTrailingDot(domain), WithTrailingDot(type), name ? name : ""};
    const bool changed = event == AVAHI_BROWSER_NEW
                             ? record->sightings.Add(service, interface, protocol)
                             : record->sightings.Remove(service, interface, protocol);
    if (changed) PostSighting(main, record->id, event == AVAHI_BROWSER_NEW, std::move(service));
  }

  // Poll thread, lock held.
  static void OnResolve(AvahiServiceResolver*, AvahiIfIndex, AvahiProtocol,
                        AvahiResolverEvent event, const char*, const char*, const char*,
                        const char*, const AvahiAddress* address, uint16_t port, AvahiStringList*,
                        AvahiLookupResultFlags, void* userdata) {
    auto* record = static_cast<ResolveRecord*>(userdata);
    const std::weak_ptr<MainSide> main = record->core->main_;
    if (event != AVAHI_RESOLVER_FOUND || address == nullptr) {
      PostCannotResolve(main, record->id);
      return;
    }
    std::vector<Bytes> addresses;
    if (address->proto == AVAHI_PROTO_INET) {
      sockaddr_in in{};
      in.sin_family = AF_INET;
      in.sin_port = htons(port);
      in.sin_addr.s_addr = address->data.ipv4.address;
      const auto* bytes = reinterpret_cast<const uint8_t*>(&in);
      addresses.emplace_back(bytes, bytes + sizeof in);
    } else if (address->proto == AVAHI_PROTO_INET6) {
      sockaddr_in6 in6{};
      in6.sin6_family = AF_INET6;
      in6.sin6_port = htons(port);
      std::memcpy(&in6.sin6_addr, address->data.ipv6.address, sizeof in6.sin6_addr);
      const auto* bytes = reinterpret_cast<const uint8_t*>(&in6);
      addresses.emplace_back(bytes, bytes + sizeof in6);
    }
    PostToMain([main, id = record->id, addresses = std::move(addresses)] {
      TakeResolve(main, id, [&](DNSSDResolveEvents& events) {
        if (events.resolved) events.resolved(addresses);
      });
    });
  }

  AvahiThreadedPoll* poll_ = nullptr;
  AvahiClient* client_ = nullptr;                                // poll-locked
  std::map<uint64_t, std::unique_ptr<BrowseRecord>> browses_;    // poll-locked
  std::map<uint64_t, std::unique_ptr<ResolveRecord>> resolves_;  // poll-locked
  std::shared_ptr<MainSide> main_;                               // main queue
  uint64_t next_id_ = 0;                                         // main queue
  std::weak_ptr<AvahiCore> self_;
};

// A browse or resolve the caller holds; destroying it ends the operation. Main queue.
class AvahiOperation final : public DNSSDOperation {
 public:
  AvahiOperation(std::shared_ptr<AvahiCore> core, uint64_t id) : core_(std::move(core)), id_(id) {}
  ~AvahiOperation() override { core_->End(id_); }

 private:
  std::shared_ptr<AvahiCore> core_;
  uint64_t id_;
};

class AvahiDNSSD final : public DNSSD {
 public:
  AvahiDNSSD() : core_(std::make_shared<AvahiCore>()) { core_->set_self(core_); }

  std::unique_ptr<DNSSDOperation> Browse(const std::string& type, const std::string& domain,
                                         DNSSDBrowseEvents events) override {
    const uint64_t id = core_->StartBrowse(type, domain, std::move(events));
    return std::make_unique<AvahiOperation>(core_, id);
  }

  std::unique_ptr<DNSSDOperation> Resolve(const DNSSDService& service,
                                          std::chrono::milliseconds timeout,
                                          DNSSDResolveEvents events) override {
    const uint64_t id = core_->StartResolve(service, timeout, std::move(events));
    return std::make_unique<AvahiOperation>(core_, id);
  }

 private:
  std::shared_ptr<AvahiCore> core_;
};

}  // namespace

std::shared_ptr<DNSSD> MakeAvahiDNSSD() {
  return std::make_shared<AvahiDNSSD>();
}

}  // namespace zentutv
