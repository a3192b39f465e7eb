#pragma once

#include <gio/gio.h>

#include <string>

namespace zentutv {

// A GNetworkAddress for `host` that connects to a fixed address instead of resolving it, and
// never through a proxy. TLS takes the host name from it as the server identity, so the
// certificate is still checked against the URL's host, never the mapped address. Returns a new
// reference, or null when `address` is not a numeric address. Any thread.
GSocketConnectable* NewMappedAddress(const std::string& host, const std::string& address,
                                     guint16 port);

}  // namespace zentutv
