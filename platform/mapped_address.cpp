/*
 * Subclasses GNetworkAddress so that an object keeps the URL's host name while enumeration yields
 * one fixed socket address. NewMappedAddress parses the address, creates the object with host and
 * port as properties, then sets the target. When GIO enumerates the connectable, the request is
 * handed on to the target, so no lookup takes place. The target must be set before the object is
 * enumerated, and finalize releases it.
 */
#include "platform/mapped_address.h"

namespace {

struct ZentuMappedAddress {
  GNetworkAddress parent;
  GSocketAddress* target;
};
struct ZentuMappedAddressClass {
  GNetworkAddressClass parent_class;
};

GType zentu_mapped_address_get_type();
void zentu_mapped_address_connectable_init(GSocketConnectableIface* iface);

G_DEFINE_TYPE_WITH_CODE(ZentuMappedAddress, zentu_mapped_address, G_TYPE_NETWORK_ADDRESS,
                        G_IMPLEMENT_INTERFACE(G_TYPE_SOCKET_CONNECTABLE,
                                              zentu_mapped_address_connectable_init))

GSocketAddressEnumerator* EnumerateTarget(GSocketConnectable* connectable) {
  // The cast is valid because the parent instance struct is the first member.
  auto* self = reinterpret_cast<ZentuMappedAddress*>(connectable);
  return g_socket_connectable_enumerate(G_SOCKET_CONNECTABLE(self->target));
}

void zentu_mapped_address_connectable_init(GSocketConnectableIface* iface) {
  // Both plain and proxy enumeration give the mapped address: a mapped host is never proxied.
  iface->enumerate = EnumerateTarget;
  iface->proxy_enumerate = EnumerateTarget;
}

void zentu_mapped_address_finalize(GObject* object) {
  g_clear_object(&reinterpret_cast<ZentuMappedAddress*>(object)->target);
  // Chaining up comes last, so GNetworkAddress can free its own fields; without it they would
  // leak.
  G_OBJECT_CLASS(zentu_mapped_address_parent_class)->finalize(object);
}

void zentu_mapped_address_init(ZentuMappedAddress* self) {
  self->target = nullptr;
}

void zentu_mapped_address_class_init(ZentuMappedAddressClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = zentu_mapped_address_finalize;
}

}  // namespace

namespace zentutv {

GSocketConnectable* NewMappedAddress(const std::string& host, const std::string& address,
                                     guint16 port) {
  GInetAddress* inet = g_inet_address_new_from_string(address.c_str());
  if (inet == nullptr) return nullptr;
  auto* self = static_cast<ZentuMappedAddress*>(g_object_new(
      zentu_mapped_address_get_type(), "hostname", host.c_str(), "port", port, nullptr));
  // The socket address takes its own reference to inet, so the local one is dropped next.
  self->target = g_inet_socket_address_new(inet, port);
  g_object_unref(inet);
  return G_SOCKET_CONNECTABLE(self);
}

}  // namespace zentutv
