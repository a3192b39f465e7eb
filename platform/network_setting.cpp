/*
 * Builds and publishes the host map and extra CA. MakeNetworkSetting collects entries from options
 * or the environment, parses each one, checks the CA file and returns either a complete setting or
 * a message. InstallNetworkSetting then swaps that setting in under a mutex, and
 * CurrentNetworkSetting hands out shared ownership of it. The two Check functions apply the same
 * parsing and file tests to a single option value without building a setting.
 */
#include "platform/network_setting.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace zentutv {
namespace {

constexpr char kResolveVariable[] = "ZENTUTV_RESOLVE";
constexpr char kCACertVariable[] = "ZENTUTV_CACERT";
// 1 << 20 is 1,048,576 bytes, which also keeps the size within the int that BIO_new_mem_buf takes.
constexpr size_t kMaxCAFileBytes = 1 << 20;

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool IsHostCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// A numeric address: IPv4 dotted, or IPv6 in brackets. The brackets are dropped.
std::optional<std::string> ParseNumericAddress(std::string_view text) {
  // Sixteen bytes hold an IPv6 address, the larger of the two. The binary form is discarded:
  // inet_pton serves only to validate the text.
  unsigned char buffer[16];
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    const std::string inner(text.substr(1, text.size() - 2));
    if (inet_pton(AF_INET6, inner.c_str(), buffer) == 1) return inner;
    return std::nullopt;
  }
  const std::string plain(text);
  if (inet_pton(AF_INET, plain.c_str(), buffer) == 1) return plain;
  return std::nullopt;
}

std::optional<uint16_t> ParsePort(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so "443x" yields 443 with end short of the text's end
  // and is refused. Signs and leading spaces fail too.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  if (value < 1 || value > 65535) return {};
  return static_cast<uint16_t>(value);
}

std::optional<std::string> ReadSmallFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string contents;
  char buffer[4096];
  // The last read usually comes up short and fails, yet gcount still reports its bytes. A
  // 5000-byte file arrives as 4096, then 904, and the next read gives 0 and ends the loop.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    contents.append(buffer, static_cast<size_t>(file.gcount()));
    if (contents.size() > kMaxCAFileBytes) return std::nullopt;
  }
  if (file.bad()) return std::nullopt;
  return contents;
}

bool HoldsPEMCertificate(const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (bio == nullptr) return false;
  // Only the first certificate is parsed; any that follow it are not examined here.
  X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (certificate == nullptr) return false;
  X509_free(certificate);
  return true;
}

std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= keeps an empty last piece: "a," gives "a" and "", and the empty entry is later refused
  // as malformed. With no further comma, min turns npos into the text's size, so start ends one
  // past it and the loop stops.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    parts.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return parts;
}

std::string BadEntryMessage(std::string_view source, std::string_view entry) {
  return std::string(source) + " 的条目无效：“" + std::string(entry) + "”（应为 HOST=ADDR:PORT）";
}

// A variable set to the empty string counts as unset.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Guards the pointer below, not the setting it points to, which is const once installed.
std::mutex setting_mutex;
// Starts as an empty setting, so readers get a non-null pointer even before anything is installed.
std::shared_ptr<const NetworkSetting> installed_setting = std::make_shared<NetworkSetting>();

}  // namespace

std::optional<HostMapping> ParseHostMapping(std::string_view entry) {
  const size_t equals = entry.find('=');
  if (equals == std::string_view::npos || equals == 0) return std::nullopt;
  const std::string_view host = entry.substr(0, equals);
  if (!std::all_of(host.begin(), host.end(), IsHostCharacter)) return std::nullopt;
  const std::string_view target = entry.substr(equals + 1);
  // The last colon separates the port, since IPv6 addresses contain colons too: "[::1]:443" splits
  // at index 5 into "[::1]" and "443".
  const size_t colon = target.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<std::string> address = ParseNumericAddress(target.substr(0, colon));
  const std::optional<uint16_t> port = ParsePort(target.substr(colon + 1));
  if (!address || !port) return std::nullopt;
  return HostMapping{Lowercase(host), *address, *port};
}

// The result points into setting.mappings, so the caller must keep the setting alive and unchanged
// while using it. If a host is listed twice, the first entry wins.
const HostMapping* FindHostMapping(const NetworkSetting& setting, std::string_view host) {
  const std::string lower = Lowercase(host);
  for (const HostMapping& mapping : setting.mappings) {
    if (mapping.host == lower) return &mapping;
  }
  return nullptr;
}

std::string CheckHostMappingEntry(std::string_view entry) {
  return ParseHostMapping(entry) ? std::string() : BadEntryMessage("--resolve", entry);
}

std::string CheckExtraCAFile(const std::string& path) {
  const std::optional<std::string> pem = ReadSmallFile(path);
  if (pem && HoldsPEMCertificate(*pem)) return {};
  return "无法读取 CA 证书文件：" + path;
}

NetworkSettingResult MakeNetworkSetting(const std::vector<std::string>& resolve_options,
                                        const std::optional<std::string>& cacert_option) {
  NetworkSetting setting;
  std::vector<std::string> entries = resolve_options;
  std::string source = "--resolve";
  // Options and the environment are not merged: one --resolve option is enough for the variable to
  // be ignored.
  if (entries.empty()) {
    if (const char* value = Variable(kResolveVariable)) {
      entries = SplitCommas(value);
      source = kResolveVariable;
    }
  }
  for (const std::string& entry : entries) {
    std::optional<HostMapping> mapping = ParseHostMapping(entry);
    // One bad entry rejects the whole setting, and source tells the user whether the option or the
    // variable held it.
    if (!mapping) return {std::nullopt, BadEntryMessage(source, entry)};
    setting.mappings.push_back(std::move(*mapping));
  }
  std::optional<std::string> ca_file = cacert_option;
  if (!ca_file) {
    if (const char* value = Variable(kCACertVariable)) ca_file = value;
  }
  if (ca_file) {
    const std::optional<std::string> pem = ReadSmallFile(*ca_file);
    if (!pem || !HoldsPEMCertificate(*pem)) {
      return {std::nullopt, "无法读取 CA 证书文件：" + *ca_file};
    }
    setting.extra_ca_file = *ca_file;
    // Keeps the very bytes that were checked, so a later change to the file has no effect on this
    // setting.
    setting.extra_ca_pem = *pem;
  }
  return {std::move(setting), {}};
}

void InstallNetworkSetting(NetworkSetting setting) {
  // Allocated before locking to keep the critical section short. Threads still holding the
  // previous setting keep it alive until they let go.
  auto shared = std::make_shared<const NetworkSetting>(std::move(setting));
  std::lock_guard lock(setting_mutex);
  installed_setting = std::move(shared);
}

std::shared_ptr<const NetworkSetting> CurrentNetworkSetting() {
  std::lock_guard lock(setting_mutex);
  return installed_setting;
}

}  // namespace zentutv
