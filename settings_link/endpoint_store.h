#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/keychain.h"

namespace zentutv {

// The keychain item that holds the one saved settings link: a generic password (the Keychain's
// password calls) found by service and account alone. Its value is the normalized link as
// UTF-8, nothing else.
struct EndpointItemQuery {
  std::string_view service;
  std::string_view account;
};

// The attributes every operation on the saved link starts from.
EndpointItemQuery ZentuTVEndpointQuery();

// The storage functions may be called from any thread; the keychain serializes access to the
// item. None of them retries a keychain failure.

// The saved link, normalized; none when there is none, when the keychain cannot be read (for
// example while it is locked), or when the stored text no longer passes the link rules. Such a
// stale value is left in place.
std::optional<std::string> ZentuTVReadEndpoint(Keychain& keychain = SystemKeychain());

// The saved link together with the keychain's status, so a caller can tell "no link" (status
// item-not-found) from "the keychain could not be read" (any other failure). On success the
// link is none only when the stored text no longer passes the link rules.
struct EndpointRead {
  KeychainStatus status = KeychainStatus::kFailure;
  std::optional<std::string> endpoint;
};
EndpointRead ZentuTVReadEndpointStatus(Keychain& keychain = SystemKeychain());

// Saves the link found in `endpoint` in its normalized form, replacing the value of an
// existing item or creating the item. True exactly when the keychain now holds it. A text that
// is not a valid link gives false without touching the keychain.
bool ZentuTVSaveEndpoint(std::string_view endpoint, Keychain& keychain = SystemKeychain());

// Deletes the saved link and returns the keychain's status; item-not-found is harmless.
// Callers learn the outcome by reading the link again.
KeychainStatus ZentuTVForgetEndpoint(Keychain& keychain = SystemKeychain());

}  // namespace zentutv
