#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentutv {

// The network setting for tests and demos: a host map and one extra trusted CA. TLS is still
// verified against the URL's host name; the map only says where to connect. Shipped defaults
// never change: an empty setting is the plain system resolver and system CAs.

// "HOST=ADDR:PORT": connect to ADDR:PORT whenever a URL names HOST. ADDR is a numeric IPv4 or
// bracketed IPv6 address ("[::1]").
struct HostMapping {
  std::string host;  // lower-cased
  std::string address;
  uint16_t port = 0;
};

struct NetworkSetting {
  std::vector<HostMapping> mappings;
  std::string extra_ca_file;  // empty: none
  std::string extra_ca_pem;   // the file's contents, read once when the setting is made
};

// One entry; none when malformed (no "=", empty host, address not numeric, port not 1-65535).
std::optional<HostMapping> ParseHostMapping(std::string_view entry);

// The mapping for `host` (case-insensitive), or null.
const HostMapping* FindHostMapping(const NetworkSetting& setting, std::string_view host);

// Either a setting or a usage message (Chinese, naming the bad entry or file).
struct NetworkSettingResult {
  std::optional<NetworkSetting> setting;
  std::string message;
};

// Builds the setting from options, falling back to ZENTUTV_RESOLVE (comma-separated entries)
// and ZENTUTV_CACERT where no option of that kind was given: options win. The CA file must be
// readable and hold at least one PEM certificate. Reads the environment; call on the main
// thread before any worker starts.
NetworkSettingResult MakeNetworkSetting(const std::vector<std::string>& resolve_options,
                                        const std::optional<std::string>& cacert_option);

// Usage message for one --resolve entry, or empty when it parses. For option validators.
std::string CheckHostMappingEntry(std::string_view entry);
// Usage message for a --cacert file, or empty when it is readable and holds a certificate.
std::string CheckExtraCAFile(const std::string& path);

// The process-wide setting every HTTPS request uses unless it brings its own. Installed once
// by the front end (CLI after parsing, GUI from the environment); readable from any thread.
void InstallNetworkSetting(NetworkSetting setting);
std::shared_ptr<const NetworkSetting> CurrentNetworkSetting();

}  // namespace zentutv
