#include "tv/discovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "adb/address.h"
#include "platform/cursor.h"
#include "platform/main_queue.h"
#include "tv/own_addresses.h"
#include "tv/tv_names.h"

namespace zentutv {
namespace {

constexpr const char* kServiceTypes[] = {"_adb._tcp.", "_adb-tls-connect._tcp.",
                                         "_adb-tls-pairing._tcp."};
constexpr char kDomain[] = "local.";
constexpr std::chrono::milliseconds kResolveTimeout{3000};
constexpr size_t kMaxResolving = 4;
constexpr size_t kMaxServices = 24;
constexpr size_t kMaxResults = 12;

// A call from another thread is a programming error: say so and stop.
void RequireMainThread(const char* text) {
  if (OnMainQueue()) return;
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

struct IPv4Endpoint {
  std::string host;
  int64_t port = 0;
};

// A socket-address record as an IPv4 host and port: at least a sockaddr_in's 16 bytes with the
// IPv4 family; none for anything else.
std::optional<IPv4Endpoint> ReadIPv4Record(const Bytes& record) {
  if (record.size() < sizeof(sockaddr_in)) return std::nullopt;
  ByteCursor cursor(record);
  ByteSpan family_bytes;
  uint16_t port = 0;
  ByteSpan address;
  if (!cursor.ReadBytes(sizeof(sa_family_t), &family_bytes) || !cursor.ReadU16BE(&port) ||
      !cursor.ReadBytes(4, &address)) {
    return std::nullopt;
  }
  sa_family_t family = 0;
  std::memcpy(&family, family_bytes.data(), sizeof family);
  if (family != AF_INET) return std::nullopt;
  char text[INET_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET, address.data(), text, sizeof text) == nullptr) return std::nullopt;
  return IPv4Endpoint{text, port};
}

}  // namespace

ZentuDiscovery::ZentuDiscovery(std::shared_ptr<DNSSD> dnssd) : dnssd_(std::move(dnssd)) {}

ZentuDiscovery::~ZentuDiscovery() {
  // Ending the operations here keeps their events from reaching a destroyed object.
  for (auto& [key, resolving] : active_) resolving.operation.reset();
  for (Browser& browser : browsers_) browser.operation.reset();
}

void ZentuDiscovery::StartWithUpdate(DiscoveryUpdate update,
                                     std::chrono::milliseconds search_length) {
  RequireMainThread("Start Bonjour discovery on the main thread.");
  Stop();
  ownAddresses_ = OwnIPv4Addresses();
  update_ = std::move(update);
  const int64_t generation = generation_;
  // Browsers first exist, then start, so a report below already sees a search.
  std::vector<uint64_t> tokens;
  for (size_t i = 0; i < std::size(kServiceTypes); ++i) {
    tokens.push_back(++next_token_);
    browsers_.push_back(Browser{tokens.back(), nullptr});
  }
  Publish(kSearchingMessage);
  for (size_t i = 0; i < tokens.size() && generation_ == generation; ++i) {
    auto operation = dnssd_->Browse(kServiceTypes[i], kDomain, BrowserEvents(tokens[i]));
    for (Browser& browser : browsers_) {
      if (browser.token == tokens[i]) browser.operation = std::move(operation);
    }
  }
  std::weak_ptr<int> alive = alive_;
  PostToMainAfter(search_length, [this, alive, generation] {
    if (alive.lock()) SearchTimeUp(generation);
  });
}

void ZentuDiscovery::Stop() {
  RequireMainThread("Stop Bonjour discovery on the main thread.");
  ++generation_;
  // Moved out first: ending an operation must not meet a half-cleared state.
  auto browsers = std::move(browsers_);
  auto active = std::move(active_);
  browsers_.clear();
  active_.clear();
  browsers.clear();
  active.clear();
  services_.clear();
  pending_.clear();
  resolved_.clear();
  ownAddresses_.clear();
  update_ = nullptr;
}

std::vector<ZentuDiscoveredTV> ZentuDiscovery::Results() const {
  std::vector<std::string> keys;
  for (const auto& [key, tv] : resolved_) keys.push_back(key);
  SortInLocalizedOrder(keys);
  std::vector<ZentuDiscoveredTV> results;
  std::set<std::string> taken;
  for (const std::string& key : keys) {
    if (results.size() == kMaxResults) break;
    const ZentuDiscoveredTV& tv = resolved_.at(key);
    const std::string place =
        tv.host() + ":" + std::to_string(tv.port()) + "/" + std::to_string(tv.serviceKind());
    if (taken.insert(place).second) results.push_back(tv);
  }
  return results;
}

DNSSDBrowseEvents ZentuDiscovery::BrowserEvents(uint64_t token) {
  DNSSDBrowseEvents events;
  events.found = [this, token](const DNSSDService& service) { ServiceFound(token, service); };
  events.removed = [this, token](const DNSSDService& service) { ServiceRemoved(token, service); };
  events.cannot_search = [this, token] { BrowserCannotSearch(token); };
  return events;
}

bool ZentuDiscovery::IsOurBrowser(uint64_t token) const {
  for (const Browser& browser : browsers_) {
    if (browser.token == token) return true;
  }
  return false;
}

void ZentuDiscovery::ServiceFound(uint64_t browser, const DNSSDService& service) {
  if (!IsOurBrowser(browser) || services_.size() >= kMaxServices) return;
  const std::string key = ServiceKey(service.domain, service.type, service.name);
  if (!services_.emplace(key, service).second) return;
  pending_.push_back(key);
  ResolvePending();
}

void ZentuDiscovery::ServiceRemoved(uint64_t browser, const DNSSDService& service) {
  if (!IsOurBrowser(browser)) return;
  const std::string key = ServiceKey(service.domain, service.type, service.name);
  if (services_.erase(key) == 0) return;
  std::erase(pending_, key);
  EndResolve(key);
  if (resolved_.erase(key) == 1) {
    Publish(resolved_.empty() ? kStillLookingMessage : kChooseTVMessage);
  }
  ResolvePending();
}

void ZentuDiscovery::BrowserCannotSearch(uint64_t browser) {
  if (!IsOurBrowser(browser)) return;
  std::erase_if(browsers_, [browser](const Browser& b) { return b.token == browser; });
  if (browsers_.empty()) Finish(kCannotSearchMessage);
}

void ZentuDiscovery::ResolvePending() {
  while (IsSearching() && active_.size() < kMaxResolving && !pending_.empty()) {
    const std::string key = pending_.front();
    pending_.pop_front();
    const uint64_t token = ++next_token_;
    DNSSDResolveEvents events;
    events.resolved = [this, key, token](const std::vector<Bytes>& addresses) {
      ServiceResolved(key, token, addresses);
    };
    events.cannot_resolve = [this, key, token] { ServiceNotResolved(key, token); };
    Resolving& resolving = active_[key];
    resolving.token = token;
    resolving.operation = dnssd_->Resolve(services_.at(key), kResolveTimeout, std::move(events));
  }
}

void ZentuDiscovery::ServiceResolved(const std::string& key, uint64_t token,
                                     const std::vector<Bytes>& addresses) {
  auto it = active_.find(key);
  if (it == active_.end() || it->second.token != token) return;
  const DNSSDService& service = services_.at(key);
  for (const Bytes& record : addresses) {
    std::optional<IPv4Endpoint> endpoint = ReadIPv4Record(record);
    if (!endpoint || !ZentuTVValidInstallAddress(endpoint->host, endpoint->port) ||
        ownAddresses_.count(endpoint->host) != 0) {
      continue;
    }
    resolved_.insert_or_assign(
        key, ZentuDiscoveredTV(DisplayTVName(service.name), endpoint->host, endpoint->port,
                               ServiceKindOfType(service.type)));
    break;
  }
  EndResolve(key);
  if (resolved_.count(key) != 0) Publish(kChooseTVMessage);
  ResolvePending();
}

void ZentuDiscovery::ServiceNotResolved(const std::string& key, uint64_t token) {
  auto it = active_.find(key);
  if (it == active_.end() || it->second.token != token) return;
  EndResolve(key);
  ResolvePending();
}

void ZentuDiscovery::EndResolve(const std::string& key) {
  auto it = active_.find(key);
  if (it == active_.end()) return;
  std::unique_ptr<DNSSDOperation> operation = std::move(it->second.operation);
  active_.erase(it);
  operation.reset();
}

void ZentuDiscovery::SearchTimeUp(int64_t generation) {
  if (!IsSearching() || generation_ != generation) return;
  Finish(resolved_.empty() ? kNoTVMessage : kChooseTVMessage);
}

void ZentuDiscovery::Finish(const std::string& message) {
  const std::vector<ZentuDiscoveredTV> results = Results();
  DiscoveryUpdate update = std::move(update_);
  Stop();
  if (update) update(results, message);
}

void ZentuDiscovery::Publish(const std::string& message) {
  if (!update_) return;
  DiscoveryUpdate update = update_;  // the callback may stop or restart the search
  update(Results(), message);
}

}  // namespace zentutv
