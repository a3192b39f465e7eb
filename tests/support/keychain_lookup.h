#pragma once

// What a keychain says about one item, in a form tests can compare and print.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/keychain.h"
#include "tests/support/keychain_status_printer.h"

namespace zentutv {

struct Lookup {
  KeychainStatus status;
  std::string value;
  bool operator==(const Lookup&) const = default;
};

inline void PrintTo(const Lookup& lookup, std::ostream* out) {
  PrintTo(lookup.status, out);
  if (lookup.status == KeychainStatus::kSuccess) *out << " \"" << lookup.value << "\"";
}

inline Lookup Found(std::string value) {
  return {KeychainStatus::kSuccess, std::move(value)};
}
inline const Lookup kNotFound{KeychainStatus::kItemNotFound, ""};
inline const Lookup kFailed{KeychainStatus::kFailure, ""};

inline Lookup FindPassword(Keychain& keychain, std::string_view service, std::string_view account) {
  SecretBytes value;
  KeychainStatus status = keychain.FindPassword(service, account, &value);
  return {status, status == KeychainStatus::kSuccess ? std::string(AsText(value.span())) : ""};
}

inline std::optional<Bytes> StoredPublicKey(Keychain& keychain, std::string_view tag) {
  std::optional<RSAKey> key;
  if (keychain.FindRSAKey(tag, &key) != KeychainStatus::kSuccess || !key) return std::nullopt;
  return key->PublicDER();
}

}  // namespace zentutv
