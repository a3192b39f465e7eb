#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/keychain_lock.h"
#include "platform/rsa_key.h"

namespace zentutv {

// Status codes of the secure item store. Only success and item-not-found are told apart by
// callers; every other outcome (locked, not answering, I/O error) is a failure.
enum class KeychainStatus : int32_t {
  kSuccess = 0,
  kItemNotFound = -25300,
  kFailure = -1,
};

// The secure item store: RSA keys found by an application tag, and generic passwords found by
// service and account. Every method is safe to call from any thread.
class Keychain {
 public:
  virtual ~Keychain() = default;

  // Finds the RSA private key stored under `tag`.
  virtual KeychainStatus FindRSAKey(std::string_view tag, std::optional<RSAKey>* key) = 0;
  // Generates a random RSA key of `bits` and stores it permanently under `tag`. Fails if
  // the store cannot be written; then nothing is stored.
  virtual KeychainStatus CreateRSAKey(std::string_view tag, int bits,
                                      std::optional<RSAKey>* key) = 0;
  // Waits for the lock that every process of the user takes around "find, and create when
  // absent", so that concurrent first uses make one item. Held by the caller while it finds
  // again and creates; the other methods do not take it. None when it cannot be taken.
  virtual std::optional<KeychainLock> LockItemCreation() = 0;

  // Generic passwords. Add fails when the item exists; update changes only the value and
  // reports item-not-found when there is none.
  virtual KeychainStatus AddPassword(std::string_view service, std::string_view account,
                                     ByteSpan value) = 0;
  virtual KeychainStatus UpdatePassword(std::string_view service, std::string_view account,
                                        ByteSpan value) = 0;
  virtual KeychainStatus FindPassword(std::string_view service, std::string_view account,
                                      SecretBytes* value) = 0;
  virtual KeychainStatus DeletePassword(std::string_view service, std::string_view account) = 0;
};

// The Secret Service (GNOME Keyring, KWallet) over D-Bus, through libsecret. The creation
// lock is the file "keychain.lock" in `lock_directory` (the user's data folder). When several
// items match a search, every process reads the oldest (ties broken by object path).
std::unique_ptr<Keychain> MakeSecretServiceKeychain(std::string lock_directory);
// Files under `directory` (mode 0700), one per item (mode 0600); the creation lock is a file
// in the same folder.
std::unique_ptr<Keychain> MakeFileKeychain(std::string directory);

// A keychain whose backend is chosen on first use and recorded in the file
// `data_directory`/keychain-backend ("secret-service" or "files"); from then on it is always
// that backend. Without a record, ZENTUTV_KEYCHAIN=files|secret-service decides; unset, an
// existing `data_directory`/keychain folder means files; otherwise the Secret Service when
// the session bus has it (running or activatable), else files under
// `data_directory`/keychain. When the choice cannot be recorded, or the record is not one of
// the two names, every call fails. The creation lock is the chosen backend's, so for the
// Secret Service it is `data_directory`/keychain.lock.
std::unique_ptr<Keychain> MakeChosenKeychain(std::string data_directory);

// The user's keychain: MakeChosenKeychain over UserDataDir(). The backend is chosen once per
// user and the choice is recorded, so that an unreachable or locked Secret Service is a
// failure later rather than a silent switch to files (which would create a second host key).
Keychain& SystemKeychain();

}  // namespace zentutv
