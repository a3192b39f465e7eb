#pragma once

// What a gnome-keyring-daemon holds, asked and changed directly through libsecret as any other
// client would, bypassing the keychain under test. Used by the test's own thread only.

#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <optional>
#include <string>

#include "platform/bytes.h"

namespace zentutv {

inline constexpr char kLoginCollection[] = "/org/freedesktop/secrets/collection/login";

class SecretServiceView {
 public:
  SecretServiceView() {
    service_ = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                                        nullptr, nullptr);
  }
  ~SecretServiceView() {
    if (service_ != nullptr) g_object_unref(service_);
  }
  SecretServiceView(const SecretServiceView&) = delete;
  SecretServiceView& operator=(const SecretServiceView&) = delete;

  // Items of any collection, locked or not, stored under `tag`; -1 if the search failed.
  int ItemsTagged(const char* tag) {
    if (service_ == nullptr) return -1;
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("application-tag"), const_cast<char*>(tag));
    gchar** unlocked = nullptr;
    gchar** locked = nullptr;
    bool ok = secret_service_search_for_dbus_paths_sync(service_, nullptr, attributes, nullptr,
                                                        &unlocked, &locked, nullptr);
    g_hash_table_unref(attributes);
    int count = ok ? static_cast<int>(g_strv_length(unlocked) + g_strv_length(locked)) : -1;
    g_strfreev(unlocked);
    g_strfreev(locked);
    return count;
  }

  bool LockLogin() {
    if (service_ == nullptr) return false;
    const gchar* paths[] = {kLoginCollection, nullptr};
    gchar** locked = nullptr;
    int count = secret_service_lock_dbus_paths_sync(service_, paths, nullptr, &locked, nullptr);
    g_strfreev(locked);
    return count == 1;
  }

  // Stores `secret` in the login keyring as an RSA private key under `tag`, with the
  // attributes the assistant's keychain uses; the new item's object path, or none.
  std::optional<std::string> AddKeyItem(const char* tag, ByteSpan secret) {
    if (service_ == nullptr) return std::nullopt;
    GVariantBuilder attributes;
    g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&attributes, "{ss}", "kind", "rsa-private-key");
    g_variant_builder_add(&attributes, "{ss}", "application-tag", tag);
    GHashTable* properties = g_hash_table_new_full(
        g_str_hash, g_str_equal, nullptr,
        [](gpointer variant) { g_variant_unref(static_cast<GVariant*>(variant)); });
    g_hash_table_insert(properties, const_cast<char*>("org.freedesktop.Secret.Item.Label"),
                        g_variant_ref_sink(g_variant_new_string("test key")));
    g_hash_table_insert(properties, const_cast<char*>("org.freedesktop.Secret.Item.Attributes"),
                        g_variant_ref_sink(g_variant_builder_end(&attributes)));
    SecretValue* value =
        secret_value_new(reinterpret_cast<const gchar*>(secret.data()),
                         static_cast<gssize>(secret.size()), "application/octet-stream");
    gchar* path = secret_service_create_item_dbus_path_sync(
        service_, kLoginCollection, properties, value, SECRET_ITEM_CREATE_NONE, nullptr, nullptr);
    secret_value_unref(value);
    g_hash_table_unref(properties);
    if (path == nullptr) return std::nullopt;
    std::string result(path);
    g_free(path);
    return result;
  }

 private:
  SecretService* service_ = nullptr;
};

}  // namespace zentutv
