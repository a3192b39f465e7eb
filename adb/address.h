#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string_view>

namespace zentutv {

// True if `host` is a dotted IPv4 address in 10/8, 172.16/12 or 192.168/16 whose last octet
// is neither 0 nor 255; writes the address (network byte order). Pure; any thread.
bool PrivateIPv4(std::string_view host, in_addr* address);

// True if `port` is 1 to 65535 and `host` is acceptable to PrivateIPv4. Pure; any thread.
bool ZentuTVValidInstallAddress(std::string_view host, int64_t port);

}  // namespace zentutv
