// Which keychain backend a user has. Chosen once and written down, because switching later
// would hide the stored host key and make a new one: a TV would then see a stranger.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/keychain.h"
#include "platform/session_bus.h"
#include "platform/unique_fd.h"
#include "platform/xdg_paths.h"

namespace zentutv {
namespace {

constexpr char kMarkerFile[] = "keychain-backend";
constexpr char kFilesFolder[] = "keychain";
constexpr char kSecretServiceBusName[] = "org.freedesktop.secrets";
constexpr size_t kMaxMarkerSize = 64;

enum class BackendKind { kSecretService, kFiles };

std::optional<BackendKind> BackendNamed(std::string_view name) {
  if (name == "secret-service") return BackendKind::kSecretService;
  if (name == "files") return BackendKind::kFiles;
  return std::nullopt;
}

const char* NameOf(BackendKind backend) {
  return backend == BackendKind::kSecretService ? "secret-service" : "files";
}

struct Marker {
  bool present = false;
  std::optional<BackendKind> backend;  // none for an unreadable or unknown record
};

Marker ReadMarker(const std::filesystem::path& file) {
  UniqueFd fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Marker{errno != ENOENT, std::nullopt};
  std::string text(kMaxMarkerSize + 1, '\0');
  size_t filled = 0;
  while (filled < text.size()) {
    ssize_t got = read(fd.get(), text.data() + filled, text.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Marker{true, std::nullopt};
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  text.resize(filled);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return Marker{true, BackendNamed(text)};
}

bool SecretServiceOnSessionBus() {
  GObjectPtr<GDBusConnection> bus = ConnectSessionBus();
  return bus && BusNameAvailable(bus.get(), kSecretServiceBusName);
}

// The backend for a user who has none recorded yet.
std::optional<BackendKind> FirstChoice(const std::filesystem::path& data_directory) {
  const char* forced = std::getenv("ZENTUTV_KEYCHAIN");
  if (forced != nullptr && forced[0] != '\0') return BackendNamed(forced);
  // Items already kept in files stay there even if the record was lost.
  std::error_code error;
  if (std::filesystem::is_directory(data_directory / kFilesFolder, error))
    return BackendKind::kFiles;
  return SecretServiceOnSessionBus() ? BackendKind::kSecretService : BackendKind::kFiles;
}

// Safe from any thread: `mutex_` guards the one-time choice; the chosen backend is never
// replaced afterwards and is itself safe from any thread.
class ChosenKeychain final : public Keychain {
 public:
  explicit ChosenKeychain(std::filesystem::path data_directory)
      : data_directory_(std::move(data_directory)) {}

  KeychainStatus FindRSAKey(std::string_view tag, std::optional<RSAKey>* key) override {
    Keychain* backend = ChosenBackend();
    return backend ? backend->FindRSAKey(tag, key) : KeychainStatus::kFailure;
  }
  KeychainStatus CreateRSAKey(std::string_view tag, int bits, std::optional<RSAKey>* key) override {
    Keychain* backend = ChosenBackend();
    return backend ? backend->CreateRSAKey(tag, bits, key) : KeychainStatus::kFailure;
  }
  std::optional<KeychainLock> LockItemCreation() override {
    Keychain* backend = ChosenBackend();
    return backend ? backend->LockItemCreation() : std::nullopt;
  }
  KeychainStatus AddPassword(std::string_view service, std::string_view account,
                             ByteSpan value) override {
    Keychain* backend = ChosenBackend();
    return backend ? backend->AddPassword(service, account, value) : KeychainStatus::kFailure;
  }
  KeychainStatus UpdatePassword(std::string_view service, std::string_view account,
                                ByteSpan value) override {
    Keychain* backend = ChosenBackend();
    return backend ? backend->UpdatePassword(service, account, value) : KeychainStatus::kFailure;
  }
  KeychainStatus FindPassword(std::string_view service, std::string_view account,
                              SecretBytes* value) override {
    Keychain* backend = ChosenBackend();
    return backend ? backend->FindPassword(service, account, value) : KeychainStatus::kFailure;
  }
  KeychainStatus DeletePassword(std::string_view service, std::string_view account) override {
    Keychain* backend = ChosenBackend();
    return backend ? backend->DeletePassword(service, account) : KeychainStatus::kFailure;
  }

 private:
  // The recorded backend, choosing and recording it first if there is no record. None
  // (and no choice kept) when the record is unreadable or cannot be written.
  Keychain* ChosenBackend() {
    std::lock_guard lock(mutex_);
    if (!backend_) backend_ = Choose();
    return backend_.get();
  }

  std::unique_ptr<Keychain> Choose() {
    const std::filesystem::path marker_file = data_directory_ / kMarkerFile;
    Marker marker = ReadMarker(marker_file);
    if (marker.present) return marker.backend ? Make(*marker.backend) : nullptr;
    std::optional<BackendKind> choice = FirstChoice(data_directory_);
    if (!choice) return nullptr;
    if (!ReplaceFileAtomically(marker_file, std::string(NameOf(*choice)) + "\n", 0600, 0700)) {
      return nullptr;
    }
    return Make(*choice);
  }

  std::unique_ptr<Keychain> Make(BackendKind backend) const {
    if (backend == BackendKind::kSecretService) {
      return MakeSecretServiceKeychain(data_directory_.string());
    }
    return MakeFileKeychain((data_directory_ / kFilesFolder).string());
  }

  const std::filesystem::path data_directory_;
  std::mutex mutex_;
  std::unique_ptr<Keychain> backend_;
};

}  // namespace

std::unique_ptr<Keychain> MakeChosenKeychain(std::string data_directory) {
  return std::make_unique<ChosenKeychain>(std::filesystem::path(std::move(data_directory)));
}

Keychain& SystemKeychain() {
  // Never destroyed: a worker may still use it while the process exits.
  static Keychain* const keychain = MakeChosenKeychain(UserDataDir().string()).release();
  return *keychain;
}

}  // namespace zentutv
