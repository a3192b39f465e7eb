#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/url_components.h"

namespace zentutv {

// The settings link a ZentuTV TV shows for its own settings page. Normalized, it always reads
// "http://" + private IPv4 host + ":" + port 8790..8799 + "/" + key of 8 to 64 characters
// a-z0-9 + "/". All functions here are pure and safe from any thread.

// Finds the one link in `text` (a scanned code, pasted or typed text, or a stored value) and
// returns it normalized; none unless the text holds exactly one link and it passes every rule.
// Query and fragment are dropped, a missing final "/" is added, the port is written plainly.
std::optional<std::string> ZentuTVParseEndpoint(std::string_view text);

// True when the scheme is exactly "http", there is no user and no password, and a host is
// present that is written without percent escapes.
bool ZentuTVIsHTTPAuthority(const URLComponents& url);

}  // namespace zentutv
