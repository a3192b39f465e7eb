#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tv/discovery.h"

namespace zentutv {

// What the install home decides, apart from its widgets: search button states, the nearby rows,
// where a tap leads, the recent TV. Pure functions, called on the main thread.

inline constexpr std::string_view kHomeTitle = "ZentuTV";
inline constexpr std::string_view kHomeCheckUpdates = "检查更新";
inline constexpr std::string_view kHomeHeading = "连接电视";
inline constexpr std::string_view kHomeBody = "手机与电视需在同一网络。";
inline constexpr std::string_view kHomeSearch = "搜索附近电视";
inline constexpr std::string_view kHomeSearching = "正在搜索附近电视";
inline constexpr std::string_view kHomeManual = "手动输入地址";
inline constexpr std::string_view kHomeNearbyHeading = "附近的电视";
inline constexpr std::string_view kHomeRecentCaption = "上次连接";
inline constexpr std::string_view kHomeReconnect = "重新连接";
inline constexpr std::string_view kHomeNoticeRow = "关于手机助手，先说清楚";

// The stored recent TV, written by the desktop options screen.
inline constexpr char kLastTVHostKey[] = "lastInstalledTV.host";
inline constexpr char kLastTVPortKey[] = "lastInstalledTV.port";
inline constexpr char kLastTVModelKey[] = "lastInstalledTV.model";

// The search button: disabled while a search runs; only the user's search says so in its title
// and shows an activity indicator.
struct SearchButtonLook {
  bool enabled = true;
  std::string title;
  bool indicator = false;
  bool operator==(const SearchButtonLook&) const = default;
};
SearchButtonLook SearchButtonFor(bool active, bool user_requested);

// What one discovery update shows besides the list: the status label only for the user's
// search, and an announcement of the final text only when the user's search has ended.
struct SearchUpdateLook {
  bool status_visible = false;
  bool announce = false;
  bool operator==(const SearchUpdateLook&) const = default;
};
SearchUpdateLook SearchUpdateFor(bool user_requested, bool searching);

// "传统调试", "无线调试", "无线配对"; empty for a kind the discovery never reports.
std::string ServiceKindLabel(int64_t kind);
// "无线调试 · 192.168.1.21:40123"
std::string NearbyRowSubtitle(const ZentuDiscoveredTV& tv);

// Where a tap on a listed TV leads: the desktop options of a connect service, or the pairing
// form for a pairing service, with the same host's wireless connect port when listed (else 0).
struct OpenTV {
  std::string host;
  int64_t port = 0;
  bool operator==(const OpenTV&) const = default;
};
struct OpenPairingForm {
  std::string host;
  int64_t pair_port = 0;
  int64_t connect_port = 0;
  bool operator==(const OpenPairingForm&) const = default;
};
using DiscoveredStep = std::variant<OpenTV, OpenPairingForm>;
DiscoveredStep SelectDiscovered(const ZentuDiscoveredTV& tv,
                                const std::vector<ZentuDiscoveredTV>& nearby);

// The port "重新连接" opens for the stored host and port: the stored one when the host is listed
// on it (pairing services aside), else the last listed wireless connect port of that host
// (wireless debugging moves its port when turned on again), else the stored one.
int64_t ReconnectPort(std::string_view host, int64_t port,
                      const std::vector<ZentuDiscoveredTV>& nearby);

// The recent-TV card, shown only for a stored address the ADB client accepts.
struct RecentTVCard {
  std::string host;
  int64_t port = 0;
  std::string title;   // TVName of the stored model
  std::string detail;  // "HOST:PORT"
  bool operator==(const RecentTVCard&) const = default;
};
std::optional<RecentTVCard> RecentTVFor(const std::optional<std::string>& host, int64_t port,
                                        const std::optional<std::string>& model);

}  // namespace zentutv
