#include "app/screens/address_rules.h"

#include <algorithm>
#include <array>

#include "adb/address.h"

namespace zentutv {
namespace {

constexpr int64_t kLegacyPort = 5555;

// The Unicode White_Space characters as UTF-8, besides the ASCII ones.
constexpr std::array<std::string_view, 19> kWideSpaces = {
    "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81",
    "\xe2\x80\x82", "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86",
    "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8",
    "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80"};
constexpr std::string_view kNarrowSpaces = " \t\n\v\f\r";

size_t SpaceAtFront(std::string_view text) {
  if (!text.empty() && kNarrowSpaces.find(text.front()) != std::string_view::npos) return 1;
  for (std::string_view space : kWideSpaces) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

size_t SpaceAtBack(std::string_view text) {
  if (!text.empty() && kNarrowSpaces.find(text.back()) != std::string_view::npos) return 1;
  for (std::string_view space : kWideSpaces) {
    if (text.ends_with(space)) return space.size();
  }
  return 0;
}

// "\A[0-9]{1,N}\z"
bool Digits(std::string_view text, size_t min_length, size_t max_length) {
  return text.size() >= min_length && text.size() <= max_length &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int64_t Number(std::string_view digits) {
  int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool IsPaired(std::string_view host, const std::optional<std::string>& paired_host) {
  return paired_host && *paired_host == host;
}

// The common last step: the connect port must be a port of the host.
AddressStep ConnectStep(const std::string& host, std::string_view port) {
  if (!Digits(port, 1, 5) || !ZentuTVValidInstallAddress(host, Number(port))) {
    return AddressError{std::string(kAddressPortError)};
  }
  return ConnectTo{host, Number(port)};
}

AddressStep SubmitDirect(std::string host, std::string connect) {
  if (const size_t colon = host.find(':');
      colon != std::string::npos && host.find(':', colon + 1) == std::string::npos) {
    connect = host.substr(colon + 1);
    host.resize(colon);
  }
  if (!ZentuTVValidInstallAddress(host, kLegacyPort)) {
    return AddressError{std::string(kAddressHostError)};
  }
  if (connect.empty()) connect = std::to_string(kLegacyPort);
  return ConnectStep(host, connect);
}

AddressStep SubmitPairing(const std::string& host, std::string_view pair_port,
                          std::string_view code) {
  if (!ZentuTVValidInstallAddress(host, kLegacyPort)) {
    return AddressError{std::string(kAddressHostError)};
  }
  if (!Digits(pair_port, 1, 5) || !ZentuTVValidInstallAddress(host, Number(pair_port)) ||
      !Digits(code, 6, 6)) {
    return AddressError{std::string(kAddressPairError)};
  }
  return StartPairing{host, Number(pair_port)};
}

}  // namespace

std::string_view TrimmedView(std::string_view text) {
  while (size_t n = SpaceAtFront(text)) text.remove_prefix(n);
  while (size_t n = SpaceAtBack(text)) text.remove_suffix(n);
  return text;
}

std::string Trimmed(std::string_view text) {
  return std::string(TrimmedView(text));
}

AddressModeLook UpdateModeFor(AddressMode mode, std::string_view address,
                              const std::optional<std::string>& paired_host) {
  if (mode == AddressMode::kDirect) {
    return {std::string(kAddressConnect), false, std::string(kAddressStatusDirect),
            std::string(kAddressPortPlaceholderDirect)};
  }
  if (IsPaired(Trimmed(address), paired_host)) {
    return {std::string(kAddressConnect), false, std::string(kAddressStatusPaired),
            std::string(kAddressPortPlaceholderWireless)};
  }
  return {std::string(kAddressStartPairing), true, std::string(kAddressStatusPairing),
          std::string(kAddressPortPlaceholderWireless)};
}

AddressStep SubmitAddress(const AddressFields& fields) {
  const std::string host = Trimmed(fields.address);
  const std::string connect = Trimmed(fields.port);
  if (fields.mode == AddressMode::kDirect) return SubmitDirect(host, connect);
  if (IsPaired(host, fields.paired_host)) return ConnectStep(host, connect);
  return SubmitPairing(host, TrimmedView(fields.pair_port), TrimmedView(fields.code));
}

}  // namespace zentutv
