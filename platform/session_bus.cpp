/*
 * Connects to the session bus and asks the bus daemon about names. BusNameAvailable first checks
 * for a current owner, and only without one fetches the list of names the bus can start. Both
 * questions go through CallBusDaemon, which blocks the calling thread, and a failed call counts as
 * a no.
 */
#include "platform/session_bus.h"

#include <string>

namespace zentutv {
namespace {

// Applies per call, so BusNameAvailable can block for about ten seconds when neither call is
// answered.
constexpr int kBusCallTimeoutMs = 5000;

// Calls a method of the bus daemon itself; none when it does not answer.
GVariantPtr CallBusDaemon(GDBusConnection* bus, const char* method, GVariant* parameters,
                          const GVariantType* reply_type) {
  ScopedGError error;
  // A reply of a type other than reply_type becomes an error and a null result, so callers can
  // unpack a non-null reply directly.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
      parameters, reply_type, G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusCallTimeoutMs, nullptr,
      error.out());
  return GVariantPtr(reply);
}

bool NameHasOwner(GDBusConnection* bus, const std::string& name) {
  GVariantPtr reply =
      CallBusDaemon(bus, "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"));
  gboolean has_owner = FALSE;
  if (reply) g_variant_get(reply.get(), "(b)", &has_owner);
  return has_owner;
}

bool NameActivatable(GDBusConnection* bus, const std::string& name) {
  GVariantPtr reply = CallBusDaemon(bus, "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"));
  if (!reply) return false;
  GStrvPtr names;
  {
    gchar** list = nullptr;
    // The ^as format allocates a new string array, which names then takes over.
    g_variant_get(reply.get(), "(^as)", &list);
    names.reset(list);
  }
  return g_strv_contains(names.get(), name.c_str());
}

}  // namespace

GObjectPtr<GDBusConnection> ConnectSessionBus() {
  ScopedGError error;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
  // GLib shares this connection, so the change holds for its other users in the process too.
  if (bus) g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
  return bus;
}

bool BusNameAvailable(GDBusConnection* bus, std::string_view name) {
  std::string text(name);
  return NameHasOwner(bus, text) || NameActivatable(bus, text);
}

}  // namespace zentutv
