#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tv/dnssd.h"

namespace zentutv {

inline constexpr char kSearchingMessage[] = "正在查找公布网络调试地址的电视…";
inline constexpr char kChooseTVMessage[] = "请选择你要连接的电视。";
inline constexpr char kNoTVMessage[] = "暂时没有发现电视。可输入电视显示的地址和端口。";
inline constexpr char kStillLookingMessage[] = "正在查找附近电视…";
inline constexpr char kCannotSearchMessage[] =
    "无法搜索附近电视。请检查 iPhone 的本地网络权限，或手动输入电视地址。";
inline constexpr std::chrono::milliseconds kSearchLength{12000};

// One TV found nearby. Immutable.
class ZentuDiscoveredTV {
 public:
  ZentuDiscoveredTV(std::string name, std::string host, int64_t port, int64_t kind)
      : name_(std::move(name)), host_(std::move(host)), port_(port), kind_(kind) {}

  const std::string& name() const { return name_; }
  const std::string& host() const { return host_; }
  int64_t port() const { return port_; }
  // 0 legacy ADB, 1 wireless-debugging connect, 2 wireless-debugging pairing.
  int64_t serviceKind() const { return kind_; }

 private:
  std::string name_;
  std::string host_;
  int64_t port_;
  int64_t kind_;
};

using DiscoveryUpdate =
    std::function<void(const std::vector<ZentuDiscoveredTV>& results, const std::string& message)>;

// Searches the local network for TVs announcing ADB, wireless debugging or a pairing window,
// for a bounded time. Every member runs on the main queue: StartWithUpdate and Stop abort the
// process when called elsewhere. `update` gets (results, message) each time the list or the
// status changes and once more when the search finishes, and never after that or after Stop.
class ZentuDiscovery {
 public:
  explicit ZentuDiscovery(std::shared_ptr<DNSSD> dnssd);
  ~ZentuDiscovery();
  ZentuDiscovery(const ZentuDiscovery&) = delete;
  ZentuDiscovery& operator=(const ZentuDiscovery&) = delete;

  // Stops any search in progress, then searches for `search_length`.
  void StartWithUpdate(DiscoveryUpdate update,
                       std::chrono::milliseconds search_length = kSearchLength);
  // Ends the search at once without a report and forgets the callback.
  void Stop();
  bool IsSearching() const { return !browsers_.empty(); }
  // Sorted in the user's locale, one per host, port and kind, at most 12.
  std::vector<ZentuDiscoveredTV> Results() const;

 private:
  struct Browser {
    uint64_t token;
    std::unique_ptr<DNSSDOperation> operation;
  };
  struct Resolving {
    uint64_t token;
    std::unique_ptr<DNSSDOperation> operation;
  };

  DNSSDBrowseEvents BrowserEvents(uint64_t token);
  bool IsOurBrowser(uint64_t token) const;
  void ServiceFound(uint64_t browser, const DNSSDService& service);
  void ServiceRemoved(uint64_t browser, const DNSSDService& service);
  void BrowserCannotSearch(uint64_t browser);
  void ResolvePending();
  void ServiceResolved(const std::string& key, uint64_t token, const std::vector<Bytes>& addresses);
  void ServiceNotResolved(const std::string& key, uint64_t token);
  void EndResolve(const std::string& key);
  void SearchTimeUp(int64_t generation);
  void Finish(const std::string& message);
  void Publish(const std::string& message);

  std::shared_ptr<DNSSD> dnssd_;
  std::vector<Browser> browsers_;
  int64_t generation_ = 0;
  std::map<std::string, DNSSDService> services_;
  std::deque<std::string> pending_;
  std::map<std::string, Resolving> active_;
  std::map<std::string, ZentuDiscoveredTV> resolved_;
  std::set<std::string> ownAddresses_;
  DiscoveryUpdate update_;
  uint64_t next_token_ = 0;
  // Timers hold this weakly: a check that outlives the object does nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zentutv
