#pragma once

#include <gio/gio.h>

#include <string_view>

#include "platform/glib_ptr.h"

namespace zentutv {

// The user's D-Bus session bus (GLib's shared connection), or none when it cannot be
// reached. Losing the bus later must not end the process, so exit-on-close is turned off.
// Safe from any thread (GDBus connections are thread-safe).
GObjectPtr<GDBusConnection> ConnectSessionBus();

// True when `name` has an owner on the bus or the bus can start one on demand.
bool BusNameAvailable(GDBusConnection* bus, std::string_view name);

}  // namespace zentutv
