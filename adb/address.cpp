/*
 * Decides whether text names a private IPv4 host. PrivateIPv4 checks the text first, lets
 * inet_pton parse it, then tests the range and the last octet in host byte order. The install
 * check adds the port range and discards the parsed address.
 */
#include "adb/address.h"

#include <arpa/inet.h>

#include <string>

namespace zentutv {
namespace {

// Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte character counts once.
size_t CodePointCount(std::string_view utf8) {
  size_t count = 0;
  for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
  return count;
}

bool InPrivateRange(uint32_t address) {
  return (address & 0xFFFF0000u) == 0xC0A80000u ||  // 192.168.0.0/16
         (address & 0xFF000000u) == 0x0A000000u ||  // 10.0.0.0/8
         (address & 0xFFF00000u) == 0xAC100000u;    // 172.16.0.0/12
}

}  // namespace

bool PrivateIPv4(std::string_view host, in_addr* address) {
  const size_t length = CodePointCount(host);
  if (length < 1 || length > 15) return false;
  if (host.find('\0') != std::string_view::npos) return false;
  in_addr parsed{};
  if (inet_pton(AF_INET, std::string(host).c_str(), &parsed) != 1) return false;
  const uint32_t host_order = ntohl(parsed.s_addr);
  if (!InPrivateRange(host_order)) return false;
  const uint32_t last_octet = host_order & 0xFF;
  if (last_octet == 0 || last_octet == 255) return false;
  *address = parsed;
  return true;
}

bool ZentuTVValidInstallAddress(std::string_view host, int64_t port) {
  in_addr ignored{};
  return port >= 1 && port <= 65535 && PrivateIPv4(host, &ignored);
}

}  // namespace zentutv
