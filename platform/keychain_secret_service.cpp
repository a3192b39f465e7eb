// The keychain on the desktop's Secret Service (GNOME Keyring, KWallet), through libsecret.
//
// Nothing here ever asks the user anything: searches do not unlock, a locked match is a
// failure rather than an absence, and the service proxy refuses every prompt the daemon
// might return. A locked keyring therefore reads as "unreadable", never as "empty".

#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>
#include <openssl/mem.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/glib_ptr.h"
#include "platform/keychain.h"
#include "platform/secret_item_order.h"
#include "platform/session_bus.h"

namespace zentutv {
namespace {

constexpr char kSchemaName[] = "app.zentutv.assistant.Item";
constexpr char kKindRSAPrivateKey[] = "rsa-private-key";
constexpr char kKindPassword[] = "generic-password";
constexpr int kSessionCloseTimeoutMs = 5000;
constexpr char kSecretServiceLockFile[] = "keychain.lock";

using Attributes = std::vector<std::pair<std::string, std::string>>;

const SecretSchema* ItemSchema() {
  static const SecretSchema schema = [] {
    SecretSchema built{};
    built.name = kSchemaName;
    // gnome-keyring cannot match xdg:schema against a locked keyring, so searching by it
    // would miss locked items and read them as absent. The name is stored, never matched.
    built.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    built.attributes[0] = {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING};
    built.attributes[1] = {"application-tag", SECRET_SCHEMA_ATTRIBUTE_STRING};
    built.attributes[2] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    built.attributes[3] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return built;
  }();
  return &schema;
}

Attributes RSAKeyAttributes(std::string_view tag) {
  return {{"kind", kKindRSAPrivateKey}, {"application-tag", std::string(tag)}};
}

Attributes PasswordAttributes(std::string_view service, std::string_view account) {
  return {{"kind", kKindPassword},
          {"service", std::string(service)},
          {"account", std::string(account)}};
}

// D-Bus strings are UTF-8 without zero bytes; anything else cannot name an item.
bool ValidAttributes(const Attributes& attributes) {
  for (const auto& [name, value] : attributes) {
    if (value.find('\0') != std::string::npos) return false;
    if (!g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr)) return false;
  }
  return true;
}

// --- Secret values --------------------------------------------------------------------------

// Wipes what the service handed back before libsecret frees it.
struct SecretValueWipe {
  void operator()(SecretValue* value) const {
    gsize length = 0;
    const gchar* data = secret_value_get(value, &length);
    if (data != nullptr && length > 0) OPENSSL_cleanse(const_cast<gchar*>(data), length);
    secret_value_unref(value);
  }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueWipe>;

// The copy given to libsecret carries its length in front, so the destroy notify (which
// only receives the pointer) can wipe all of it.
void WipeAndFreeBlock(gpointer secret) {
  uint8_t* block = static_cast<uint8_t*>(secret) - sizeof(size_t);
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  OPENSSL_cleanse(block, sizeof size + size);
  g_free(block);
}

SecretValuePtr NewSecretValue(ByteSpan bytes, const char* content_type) {
  size_t size = bytes.size();
  auto* block = static_cast<uint8_t*>(g_malloc(sizeof size + size));
  std::memcpy(block, &size, sizeof size);
  if (size > 0) std::memcpy(block + sizeof size, bytes.data(), size);
  return SecretValuePtr(secret_value_new_full(reinterpret_cast<gchar*>(block + sizeof size),
                                              static_cast<gssize>(size), content_type,
                                              WipeAndFreeBlock));
}

// --- A service proxy that never prompts ----------------------------------------------------

GVariant* RefusePromptSync(SecretService*, SecretPrompt*, GCancellable*, const GVariantType*,
                           GError** error) {
  g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "prompts are refused");
  return nullptr;
}

void RefusePromptAsync(SecretService* self, SecretPrompt*, const GVariantType*, GCancellable*,
                       GAsyncReadyCallback callback, gpointer user_data) {
  g_task_report_new_error(self, callback, user_data, nullptr, G_IO_ERROR,
                          G_IO_ERROR_PERMISSION_DENIED, "prompts are refused");
}

GVariant* RefusePromptFinish(SecretService*, GAsyncResult* result, GError** error) {
  return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

void InitNoPromptClass(gpointer klass, gpointer) {
  auto* service_class = static_cast<SecretServiceClass*>(klass);
  service_class->prompt_sync = RefusePromptSync;
  service_class->prompt_async = RefusePromptAsync;
  service_class->prompt_finish = RefusePromptFinish;
}

GType NoPromptServiceType() {
  static const GType type = g_type_register_static_simple(
      SECRET_TYPE_SERVICE, "ZentuTVNoPromptSecretService", sizeof(SecretServiceClass),
      InitNoPromptClass, sizeof(SecretService), nullptr, static_cast<GTypeFlags>(0));
  return type;
}

// One conversation with the service: a fresh proxy and encryption session each time, so a
// restarted daemon is met with a new session rather than a stale one. The session is closed
// at the end because the daemon would otherwise keep it as long as our bus connection lives.
class ServiceConnection {
 public:
  ServiceConnection() = default;
  ServiceConnection(const ServiceConnection&) = delete;
  ServiceConnection& operator=(const ServiceConnection&) = delete;
  ~ServiceConnection() { CloseSession(); }

  bool Open() {
    bus_ = ConnectSessionBus();
    if (!bus_) return false;
    ScopedGError error;
    service_.reset(secret_service_open_sync(NoPromptServiceType(), nullptr,
                                            SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
    return service_ != nullptr;
  }

  SecretService* service() const { return service_.get(); }

  // Calls a method on one of the service's objects.
  GVariantPtr Call(const char* path, const char* interface, const char* method,
                   GVariant* parameters, const GVariantType* reply_type, int timeout_ms) const {
    GDBusProxy* proxy = G_DBUS_PROXY(service_.get());
    ScopedGError error;
    return GVariantPtr(g_dbus_connection_call_sync(
        g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy), path, interface, method,
        parameters, reply_type, G_DBUS_CALL_FLAGS_NONE, timeout_ms, nullptr, error.out()));
  }

 private:
  void CloseSession() {
    if (!service_) return;
    const gchar* session = secret_service_get_session_dbus_path(service_.get());
    if (session != nullptr) {
      Call(session, "org.freedesktop.Secret.Session", "Close", nullptr, nullptr,
           kSessionCloseTimeoutMs);
    }
  }

  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<SecretService> service_;
};

// --- Items ---------------------------------------------------------------------------------

struct ItemMatches {
  KeychainStatus status = KeychainStatus::kFailure;
  std::vector<std::string> paths;  // unlocked matches, oldest first, when status is success
};

GHashTablePtr AttributeTable(const Attributes& attributes) {
  GHashTablePtr table(g_hash_table_new(g_str_hash, g_str_equal));
  for (const auto& [name, value] : attributes) {
    g_hash_table_insert(table.get(), const_cast<char*>(name.c_str()),
                        const_cast<char*>(value.c_str()));
  }
  return table;
}

std::optional<uint64_t> ItemCreated(const ServiceConnection& connection, const char* path) {
  GVariantPtr reply = connection.Call(
      path, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.freedesktop.Secret.Item", "Created"), G_VARIANT_TYPE("(v)"), -1);
  if (!reply) return std::nullopt;
  GVariant* inner = nullptr;
  g_variant_get(reply.get(), "(v)", &inner);
  GVariantPtr owner(inner);
  if (!g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT64)) return std::nullopt;
  return g_variant_get_uint64(inner);
}

// The matches in reading order; none when a creation time cannot be had, since guessing
// could let two processes read different items.
std::optional<std::vector<std::string>> OldestFirst(const ServiceConnection& connection,
                                                    gchar** paths) {
  std::vector<MatchedItem> items;
  for (gchar** path = paths; *path != nullptr; ++path) {
    // A single match needs no order, and no extra call.
    std::optional<uint64_t> created =
        paths[1] == nullptr ? std::optional<uint64_t>(0) : ItemCreated(connection, *path);
    if (!created) return std::nullopt;
    items.push_back({*created, *path});
  }
  std::sort(items.begin(), items.end(), ReadsBefore);
  std::vector<std::string> ordered;
  for (MatchedItem& item : items) ordered.push_back(std::move(item.path));
  return ordered;
}

// Searches every collection without unlocking anything. Item-not-found only when the
// service answered and nothing matched, locked or not: a locked match may be the very item
// asked for, and calling it absent could make the caller create a second one.
ItemMatches FindItems(const ServiceConnection& connection, const Attributes& attributes) {
  if (!ValidAttributes(attributes)) return {};
  GHashTablePtr table = AttributeTable(attributes);
  gchar** unlocked = nullptr;
  gchar** locked = nullptr;
  ScopedGError error;
  bool answered = secret_service_search_for_dbus_paths_sync(
      connection.service(), ItemSchema(), table.get(), nullptr, &unlocked, &locked, error.out());
  GStrvPtr unlocked_owner(unlocked);
  GStrvPtr locked_owner(locked);
  if (!answered) return {};
  if (locked != nullptr && locked[0] != nullptr) return {};
  if (unlocked == nullptr || unlocked[0] == nullptr) return {KeychainStatus::kItemNotFound, {}};
  std::optional<std::vector<std::string>> ordered = OldestFirst(connection, unlocked);
  if (!ordered) return {};
  return {KeychainStatus::kSuccess, std::move(*ordered)};
}

KeychainStatus ReadSecret(const ServiceConnection& connection, const std::string& path,
                          SecretBytes* secret) {
  ScopedGError error;
  SecretValuePtr value(secret_service_get_secret_for_dbus_path_sync(
      connection.service(), path.c_str(), nullptr, error.out()));
  if (!value) return KeychainStatus::kFailure;
  gsize length = 0;
  const gchar* data = secret_value_get(value.get(), &length);
  if (data == nullptr) return KeychainStatus::kFailure;
  *secret = SecretBytes(ByteSpan(reinterpret_cast<const uint8_t*>(data), length));
  return KeychainStatus::kSuccess;
}

std::optional<bool> CollectionLocked(const ServiceConnection& connection, const char* path) {
  GVariantPtr reply =
      connection.Call(path, "org.freedesktop.DBus.Properties", "Get",
                      g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"),
                      G_VARIANT_TYPE("(v)"), -1);
  if (!reply) return std::nullopt;
  GVariant* inner = nullptr;
  g_variant_get(reply.get(), "(v)", &inner);
  GVariantPtr owner(inner);
  if (!g_variant_is_of_type(inner, G_VARIANT_TYPE_BOOLEAN)) return std::nullopt;
  return g_variant_get_boolean(inner) != FALSE;
}

// The unlocked collection behind the alias "default". None when there is no such collection
// (creating one would prompt for a password) or it is locked (unlocking would prompt).
std::optional<std::string> DefaultCollection(const ServiceConnection& connection) {
  ScopedGError error;
  GCharPtr path(secret_service_read_alias_dbus_path_sync(connection.service(), "default", nullptr,
                                                         error.out()));
  if (!path) return std::nullopt;
  if (CollectionLocked(connection, path.get()) != false) return std::nullopt;
  return std::string(path.get());
}

GVariant* AttributesVariant(const Attributes& attributes) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{ss}"));
  for (const auto& [name, value] : attributes) {
    g_variant_builder_add(&builder, "{ss}", name.c_str(), value.c_str());
  }
  // For other tools that show an item's schema; searches do not match it.
  g_variant_builder_add(&builder, "{ss}", "xdg:schema", kSchemaName);
  return g_variant_builder_end(&builder);
}

struct NewItem {
  std::string label;
  Attributes attributes;
  ByteSpan secret;
  const char* content_type;
};

KeychainStatus CreateItem(const ServiceConnection& connection, const NewItem& item) {
  std::optional<std::string> collection = DefaultCollection(connection);
  if (!collection) return KeychainStatus::kFailure;
  GHashTablePtr properties(g_hash_table_new_full(
      g_str_hash, g_str_equal, nullptr,
      [](gpointer variant) { g_variant_unref(static_cast<GVariant*>(variant)); }));
  g_hash_table_insert(properties.get(), const_cast<char*>("org.freedesktop.Secret.Item.Label"),
                      g_variant_ref_sink(g_variant_new_string(item.label.c_str())));
  g_hash_table_insert(properties.get(), const_cast<char*>("org.freedesktop.Secret.Item.Attributes"),
                      g_variant_ref_sink(AttributesVariant(item.attributes)));
  SecretValuePtr value = NewSecretValue(item.secret, item.content_type);
  ScopedGError error;
  GCharPtr path(secret_service_create_item_dbus_path_sync(
      connection.service(), collection->c_str(), properties.get(), value.get(),
      SECRET_ITEM_CREATE_NONE, nullptr, error.out()));
  return path ? KeychainStatus::kSuccess : KeychainStatus::kFailure;
}

bool SetItemSecret(const ServiceConnection& connection, const std::string& path, ByteSpan bytes) {
  ScopedGError error;
  GObjectPtr<SecretItem> item(secret_item_new_for_dbus_path_sync(
      connection.service(), path.c_str(), SECRET_ITEM_NONE, nullptr, error.out()));
  if (!item) return false;
  SecretValuePtr value = NewSecretValue(bytes, "text/plain");
  return secret_item_set_secret_sync(item.get(), value.get(), nullptr, error.out());
}

bool DeleteItem(const ServiceConnection& connection, const std::string& path) {
  ScopedGError error;
  return secret_service_delete_item_dbus_path_sync(connection.service(), path.c_str(), nullptr,
                                                   error.out());
}

// --- The keychain --------------------------------------------------------------------------

// Safe from any thread: calls are serialized by `mutex_`, which also makes the look-up
// before a create and the create itself one step for this process; the creation lock makes
// find-then-create one step for all processes of the user.
class SecretServiceKeychain final : public Keychain {
 public:
  explicit SecretServiceKeychain(std::filesystem::path lock_directory)
      : lock_file_(std::move(lock_directory) / kSecretServiceLockFile) {}

  KeychainStatus FindRSAKey(std::string_view tag, std::optional<RSAKey>* key) override {
    std::lock_guard lock(mutex_);
    ServiceConnection connection;
    if (!connection.Open()) return KeychainStatus::kFailure;
    ItemMatches matches = FindItems(connection, RSAKeyAttributes(tag));
    if (matches.status != KeychainStatus::kSuccess) return matches.status;
    SecretBytes der;
    if (ReadSecret(connection, matches.paths.front(), &der) != KeychainStatus::kSuccess) {
      return KeychainStatus::kFailure;
    }
    std::optional<RSAKey> parsed = RSAKey::FromPrivateDER(der.span());
    if (!parsed) return KeychainStatus::kFailure;
    *key = std::move(parsed);
    return KeychainStatus::kSuccess;
  }

  // Refuses when a key under `tag` exists or cannot be ruled out (locked), so a key is
  // never replaced and never doubled.
  KeychainStatus CreateRSAKey(std::string_view tag, int bits, std::optional<RSAKey>* key) override {
    std::lock_guard lock(mutex_);
    ServiceConnection connection;
    if (!connection.Open()) return KeychainStatus::kFailure;
    Attributes attributes = RSAKeyAttributes(tag);
    if (FindItems(connection, attributes).status != KeychainStatus::kItemNotFound) {
      return KeychainStatus::kFailure;
    }
    std::optional<RSAKey> generated = RSAKey::Generate(bits);
    if (!generated) return KeychainStatus::kFailure;
    std::optional<SecretBytes> der = generated->PrivateDER();
    if (!der) return KeychainStatus::kFailure;
    NewItem item{"ZentuTV ADB key (" + std::string(tag) + ")", std::move(attributes), der->span(),
                 "application/octet-stream"};
    KeychainStatus status = CreateItem(connection, item);
    if (status == KeychainStatus::kSuccess) *key = std::move(generated);
    return status;
  }

  std::optional<KeychainLock> LockItemCreation() override { return KeychainLock::Take(lock_file_); }

  KeychainStatus AddPassword(std::string_view service, std::string_view account,
                             ByteSpan value) override {
    std::lock_guard lock(mutex_);
    ServiceConnection connection;
    if (!connection.Open()) return KeychainStatus::kFailure;
    Attributes attributes = PasswordAttributes(service, account);
    if (FindItems(connection, attributes).status != KeychainStatus::kItemNotFound) {
      return KeychainStatus::kFailure;
    }
    NewItem item{std::string(service) + " (" + std::string(account) + ")", std::move(attributes),
                 value, "text/plain"};
    return CreateItem(connection, item);
  }

  KeychainStatus UpdatePassword(std::string_view service, std::string_view account,
                                ByteSpan value) override {
    std::lock_guard lock(mutex_);
    ServiceConnection connection;
    if (!connection.Open()) return KeychainStatus::kFailure;
    ItemMatches matches = FindItems(connection, PasswordAttributes(service, account));
    if (matches.status != KeychainStatus::kSuccess) return matches.status;
    for (const std::string& path : matches.paths) {
      if (!SetItemSecret(connection, path, value)) return KeychainStatus::kFailure;
    }
    return KeychainStatus::kSuccess;
  }

  KeychainStatus FindPassword(std::string_view service, std::string_view account,
                              SecretBytes* value) override {
    std::lock_guard lock(mutex_);
    ServiceConnection connection;
    if (!connection.Open()) return KeychainStatus::kFailure;
    ItemMatches matches = FindItems(connection, PasswordAttributes(service, account));
    if (matches.status != KeychainStatus::kSuccess) return matches.status;
    return ReadSecret(connection, matches.paths.front(), value);
  }

  KeychainStatus DeletePassword(std::string_view service, std::string_view account) override {
    std::lock_guard lock(mutex_);
    ServiceConnection connection;
    if (!connection.Open()) return KeychainStatus::kFailure;
    ItemMatches matches = FindItems(connection, PasswordAttributes(service, account));
    if (matches.status != KeychainStatus::kSuccess) return matches.status;
    for (const std::string& path : matches.paths) {
      if (!DeleteItem(connection, path)) return KeychainStatus::kFailure;
    }
    return KeychainStatus::kSuccess;
  }

 private:
  const std::filesystem::path lock_file_;
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Keychain> MakeSecretServiceKeychain(std::string lock_directory) {
  return std::make_unique<SecretServiceKeychain>(std::filesystem::path(std::move(lock_directory)));
}

}  // namespace zentutv
