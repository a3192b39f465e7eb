#include "settings_link/settings_endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

#include "platform/matches.h"
#include "settings_link/link_search.h"

namespace zentutv {
namespace {

// Four decimal parts without leading zeros, so the host text has one spelling per address.
constexpr std::string_view kDottedQuadPattern =
    "\\A(?:0|[1-9][0-9]{0,2})(?:\\.(?:0|[1-9][0-9]{0,2})){3}\\z";
constexpr std::string_view kKeyPathPattern = "\\A/[a-z0-9]{8,64}/?\\z";
constexpr uint16_t kFirstSettingsPort = 8790;
constexpr uint16_t kLastSettingsPort = 8799;

bool InNetwork(uint32_t address, uint32_t network, int prefix_length) {
  uint32_t mask = ~uint32_t{0} << (32 - prefix_length);
  return (address & mask) == network;
}

// A home-network address the TV can have: private or link-local, never ending in .255.
bool IsTVAddress(const std::string& host) {
  if (!Matches(host, kDottedQuadPattern)) return false;
  in_addr parsed{};
  if (inet_pton(AF_INET, host.c_str(), &parsed) != 1) return false;
  const uint32_t address = ntohl(parsed.s_addr);
  if ((address & 0xFF) == 255) return false;
  return InNetwork(address, 0x0A000000, 8) ||   // 10.0.0.0/8
         InNetwork(address, 0xAC100000, 12) ||  // 172.16.0.0/12
         InNetwork(address, 0xC0A80000, 16) ||  // 192.168.0.0/16
         InNetwork(address, 0xA9FE0000, 16);    // 169.254.0.0/16
}

bool IsSettingsPort(std::optional<uint16_t> port) {
  return port && *port >= kFirstSettingsPort && *port <= kLastSettingsPort;
}

std::string NormalizedEndpoint(const std::string& host, uint16_t port, std::string path) {
  if (!path.ends_with('/')) path += '/';
  return "http://" + host + ":" + std::to_string(port) + path;
}

}  // namespace

bool ZentuTVIsHTTPAuthority(const URLComponents& url) {
  return url.scheme == "http" && !url.user && !url.password && url.host && !url.host->empty() &&
         url.host == url.percent_encoded_host;
}

std::optional<std::string> ZentuTVParseEndpoint(std::string_view text) {
  std::optional<std::string> link = FindSingleLink(text);
  if (!link) return std::nullopt;
  std::optional<URLComponents> url = ParseURLComponents(*link);
  if (!url || !ZentuTVIsHTTPAuthority(*url)) return std::nullopt;
  if (!IsTVAddress(*url->host) || !IsSettingsPort(url->port)) return std::nullopt;
  if (!Matches(url->percent_encoded_path, kKeyPathPattern)) return std::nullopt;
  return NormalizedEndpoint(*url->host, *url->port, url->percent_encoded_path);
}

}  // namespace zentutv
