#include "adb/host_key.h"

#include "adb/public_record.h"

namespace zentutv {
namespace {

enum class Found { kKey, kAbsent, kUnreadable };

Found FindHostKey(Keychain& keychain, std::optional<RSAKey>* key) {
  switch (keychain.FindRSAKey(kHostKeyTag, key)) {
    case KeychainStatus::kSuccess:
      return *key ? Found::kKey : Found::kUnreadable;
    case KeychainStatus::kItemNotFound:
      return Found::kAbsent;
    case KeychainStatus::kFailure:
      break;
  }
  return Found::kUnreadable;
}

}  // namespace

std::optional<RSAKey> CopyAuthKey(Keychain& keychain) {
  std::optional<RSAKey> key;
  Found found = FindHostKey(keychain, &key);
  if (found != Found::kAbsent) return key;
  // Another process may be making the key right now: look again under the lock that every
  // process takes before creating, so the loser of a race reads the winner's key.
  std::optional<KeychainLock> lock = keychain.LockItemCreation();
  if (!lock) return std::nullopt;
  found = FindHostKey(keychain, &key);
  if (found != Found::kAbsent) return key;
  if (keychain.CreateRSAKey(kHostKeyTag, 2048, &key) == KeychainStatus::kSuccess) return key;
  return std::nullopt;
}

std::optional<RSAKey> CopyAuthKey() {
  return CopyAuthKey(SystemKeychain());
}

std::optional<Bytes> HostPublicKeyText(const RSAKey& key) {
  std::optional<Bytes> der = key.PublicDER();
  if (!der) return std::nullopt;
  return ADBPublicRecord(*der);
}

}  // namespace zentutv
