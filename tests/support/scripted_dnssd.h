/*
 * Each browse or resolve is kept as a shared record, and the returned operation clears the
 * record's live flag when destroyed. Results travel as main-queue closures that hold the record
 * and read the flag only when they run, so ending an operation also silences events already
 * queued. Resolve answers and the switch that fails browses must be set before the call they
 * should affect, while announcements reach only browses that already exist.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/main_queue.h"
#include "tv/dnssd.h"

namespace zentutv {

// A DNS-SD layer whose announcements a test writes, for counts and timings a daemon cannot give
// on demand. Keeps the layer's promises: events are posted to the main queue, none runs after
// its operation ended, a resolve gives up after its time-out. Main queue only.
class ScriptedDNSSD final : public DNSSD {
 public:
  struct BrowseCall {
    std::string type;
    std::string domain;
    DNSSDBrowseEvents events;
    bool live = true;
  };
  struct ResolveCall {
    DNSSDService service;
    std::chrono::milliseconds timeout{0};
    bool live = true;
  };

  // Returns the raw bytes of a sockaddr_in, zeroed first so the padding is fixed. The port is in
  // network order: 5555 is 0x15B3 and is stored as 15 B3.
  static Bytes IPv4Record(const std::string& host, uint16_t port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &in.sin_addr);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&in);
    return Bytes(bytes, bytes + sizeof in);
  }

  // What a resolve of `name` answers; a name without an answer stays silent.
  void Answer(const std::string& name, std::vector<Bytes> addresses) {
    // Replaces an earlier answer for the name. A resolve already started keeps its own copy of the
    // old list, and an empty list still counts as an answer.
    answers_[name] = std::move(addresses);
  }
  void AnswerIPv4(const std::string& name, const std::string& host, uint16_t port) {
    Answer(name, {IPv4Record(host, port)});
  }
  void FailBrowses() { fail_browses_ = true; }

  // Reports found/removed to every live browse of `type`.
  void Announce(const std::string& type, const std::string& name) { Sighting(type, name, true); }
  void Withdraw(const std::string& type, const std::string& name) { Sighting(type, name, false); }
  // `index` counts Browse calls from 0; at() throws when there is no such browse.
  void BrowseFails(size_t index) {
    auto call = browses_.at(index);
    PostToMain([call] {
      if (call->live && call->events.cannot_search) call->events.cannot_search();
    });
  }

  std::unique_ptr<DNSSDOperation> Browse(const std::string& type, const std::string& domain,
                                         DNSSDBrowseEvents events) override {
    auto call = std::make_shared<BrowseCall>(BrowseCall{type, domain, std::move(events)});
    browses_.push_back(call);
    // The record is already in the list, so the last index is this browse.
    if (fail_browses_) BrowseFails(browses_.size() - 1);
    return std::make_unique<Operation>(call, nullptr);
  }

  std::unique_ptr<DNSSDOperation> Resolve(const DNSSDService& service,
                                          std::chrono::milliseconds timeout,
                                          DNSSDResolveEvents events) override {
    auto call = std::make_shared<ResolveCall>(ResolveCall{service, timeout});
    resolves_.push_back(call);
    ++resolving_;
    max_resolving_ = std::max(max_resolving_, resolving_);
    auto shared = std::make_shared<DNSSDResolveEvents>(std::move(events));
    auto answer = answers_.find(service.name);
    if (answer != answers_.end()) {
      PostToMain([call, shared, addresses = answer->second] {
        if (call->live) shared->resolved(addresses);
      });
    }
    // Queued with or without an answer; destroying the operation clears live and turns this into a
    // no-op.
    PostToMainAfter(timeout, [call, shared] {
      if (call->live) shared->cannot_resolve();
    });
    return std::make_unique<Operation>(call, &resolving_);
  }

  const std::vector<std::shared_ptr<BrowseCall>>& browses() const { return browses_; }
  const std::vector<std::shared_ptr<ResolveCall>>& resolves() const { return resolves_; }
  int resolving() const { return resolving_; }
  int max_resolving() const { return max_resolving_; }

 private:
  template <typename Call>
  class OperationOf final : public DNSSDOperation {
   public:
    OperationOf(std::shared_ptr<Call> call, int* count) : call_(std::move(call)), count_(count) {}
    ~OperationOf() override {
      call_->live = false;
      if (count_ != nullptr) --*count_;
    }

   private:
    std::shared_ptr<Call> call_;
    // Null for browses. For resolves it points into the ScriptedDNSSD, which must therefore
    // outlive its resolve operations.
    int* count_;
  };
  // The constructor deduces the record type and hides it behind the base pointer, so one class
  // serves both browses and resolves.
  struct Operation final : DNSSDOperation {
    template <typename Call>
    Operation(std::shared_ptr<Call> call, int* count)
        : inner(std::make_unique<OperationOf<Call>>(std::move(call), count)) {}
    std::unique_ptr<DNSSDOperation> inner;
  };

  void Sighting(const std::string& type, const std::string& name, bool found) {
    for (const auto& call : browses_) {
      if (call->type != type) continue;
      DNSSDService service{call->domain, type, name};
      PostToMain([call, service, found] {
        if (!call->live) return;
        auto handler = found ? call->events.found : call->events.removed;
        if (handler) handler(service);
      });
    }
  }

  std::map<std::string, std::vector<Bytes>> answers_;
  std::vector<std::shared_ptr<BrowseCall>> browses_;
  std::vector<std::shared_ptr<ResolveCall>> resolves_;
  bool fail_browses_ = false;
  int resolving_ = 0;
  // Peak of resolve operations held at once: starting two, dropping one and starting another gives
  // 2, not 3. An answer alone does not lower the running count.
  int max_resolving_ = 0;
};

}  // namespace zentutv
