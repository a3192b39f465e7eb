#include "adb/host_key.h"

#include "adb/public_record.h"

namespace zentutv {

std::optional<RSAKey> CopyAuthKey(Keychain& keychain) {
  std::optional<RSAKey> key;
  switch (keychain.FindRSAKey(kHostKeyTag, &key)) {
    case KeychainStatus::kSuccess:
      return key;
    case KeychainStatus::kItemNotFound:
      if (keychain.CreateRSAKey(kHostKeyTag, 2048, &key) == KeychainStatus::kSuccess) return key;
      return std::nullopt;
    case KeychainStatus::kFailure:
      break;
  }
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
