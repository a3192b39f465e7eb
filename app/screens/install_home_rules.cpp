#include "app/screens/install_home_rules.h"

#include "adb/address.h"
#include "app/screens/tv_name.h"

namespace zentutv {

SearchButtonLook SearchButtonFor(bool active, bool user_requested) {
  if (!active) return {true, std::string(kHomeSearch), false};
  if (user_requested) return {false, std::string(kHomeSearching), true};
  return {false, std::string(kHomeSearch), false};
}

SearchUpdateLook SearchUpdateFor(bool user_requested, bool searching) {
  return {user_requested, user_requested && !searching};
}

std::string ServiceKindLabel(int64_t kind) {
  switch (kind) {
    case 0:
      return "传统调试";
    case 1:
      return "无线调试";
    case 2:
      return "无线配对";
    default:
      return {};
  }
}

std::string NearbyRowSubtitle(const ZentuDiscoveredTV& tv) {
  return ServiceKindLabel(tv.serviceKind()) + " · " + tv.host() + ":" + std::to_string(tv.port());
}

DiscoveredStep SelectDiscovered(const ZentuDiscoveredTV& tv,
                                const std::vector<ZentuDiscoveredTV>& nearby) {
  if (tv.serviceKind() != 2) return OpenTV{tv.host(), tv.port()};
  int64_t connect_port = 0;
  for (const ZentuDiscoveredTV& other : nearby) {
    if (other.serviceKind() == 1 && other.host() == tv.host()) {
      connect_port = other.port();
      break;
    }
  }
  return OpenPairingForm{tv.host(), tv.port(), connect_port};
}

int64_t ReconnectPort(std::string_view host, int64_t port,
                      const std::vector<ZentuDiscoveredTV>& nearby) {
  std::optional<int64_t> wireless;
  for (const ZentuDiscoveredTV& tv : nearby) {
    if (tv.host() != host || tv.serviceKind() == 2) continue;
    if (tv.port() == port) return port;
    if (tv.serviceKind() == 1) wireless = tv.port();
  }
  return wireless.value_or(port);
}

std::optional<RecentTVCard> RecentTVFor(const std::optional<std::string>& host, int64_t port,
                                        const std::optional<std::string>& model) {
  const std::string stored = host.value_or("");
  if (!ZentuTVValidInstallAddress(stored, port)) return std::nullopt;
  return RecentTVCard{stored, port, TVName(model.value_or("")),
                      stored + ":" + std::to_string(port)};
}

}  // namespace zentutv
