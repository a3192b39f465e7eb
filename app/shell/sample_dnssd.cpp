#include "app/shell/sample_dnssd.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "platform/main_queue.h"

namespace zentutv {
namespace {

// Ending an operation cancels what it posted: its events check this flag first.
class SampleOperation final : public DNSSDOperation {
 public:
  ~SampleOperation() override { *live_ = false; }
  std::shared_ptr<bool> live() const { return live_; }

 private:
  std::shared_ptr<bool> live_ = std::make_shared<bool>(true);
};

Bytes IPv4Record(const std::string& host, uint16_t port) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(port);
  inet_pton(AF_INET, host.c_str(), &in.sin_addr);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&in);
  return Bytes(bytes, bytes + sizeof in);
}

class SampleDNSSD final : public DNSSD {
 public:
  explicit SampleDNSSD(std::vector<SampleAnnouncement> announcements)
      : announcements_(std::move(announcements)) {}

  std::unique_ptr<DNSSDOperation> Browse(const std::string& type, const std::string& domain,
                                         DNSSDBrowseEvents events) override {
    auto operation = std::make_unique<SampleOperation>();
    for (const SampleAnnouncement& announcement : announcements_) {
      if (announcement.type != type) continue;
      PostToMain([live = operation->live(), events,
                  service = DNSSDService{domain, type, announcement.name}] {
        if (*live && events.found) events.found(service);
      });
    }
    return operation;
  }

  std::unique_ptr<DNSSDOperation> Resolve(const DNSSDService& service, std::chrono::milliseconds,
                                          DNSSDResolveEvents events) override {
    auto operation = std::make_unique<SampleOperation>();
    std::vector<Bytes> addresses;
    for (const SampleAnnouncement& announcement : announcements_) {
      if (announcement.type == service.type && announcement.name == service.name) {
        addresses.push_back(IPv4Record(announcement.host, announcement.port));
      }
    }
    PostToMain([live = operation->live(), events, addresses] {
      if (!*live) return;
      if (addresses.empty()) {
        events.cannot_resolve();
      } else {
        events.resolved(addresses);
      }
    });
    return operation;
  }

 private:
  std::vector<SampleAnnouncement> announcements_;
};

}  // namespace

std::shared_ptr<DNSSD> MakeSampleDNSSD(std::vector<SampleAnnouncement> announcements) {
  return std::make_shared<SampleDNSSD>(std::move(announcements));
}

}  // namespace zentutv
