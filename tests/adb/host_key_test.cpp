// CopyAuthKey over both keychain backends: the key is made once, survives restarts, and a
// locked Secret Service never leads to a second key. Runs inside dbus-run-session.

#include "adb/host_key.h"

#include <gtest/gtest.h>

#include "tests/support/keyring_daemon.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

std::optional<Bytes> PublicText(Keychain& keychain) {
  std::optional<RSAKey> key = CopyAuthKey(keychain);
  return key ? HostPublicKeyText(*key) : std::nullopt;
}

TEST(CopyAuthKey, FileKeychainMakesTheKeyOnceAndKeepsIt) {
  TempDir dir;
  std::optional<Bytes> first = PublicText(*MakeFileKeychain(dir.path() / "keychain"));
  ASSERT_TRUE(first);
  // A new keychain object stands in for the next run of the program.
  EXPECT_EQ(PublicText(*MakeFileKeychain(dir.path() / "keychain")), first);
}

TEST(CopyAuthKey, LockedSecretServiceGivesNoneAndAfterUnlockTheSameKey) {
  TempDir home;
  KeyringDaemon daemon(home.path());
  ASSERT_TRUE(daemon.Start(KeyringDaemon::Login::kUnlocked));
  std::optional<Bytes> first = PublicText(*MakeSecretServiceKeychain(home.path()));
  ASSERT_TRUE(first);
  EXPECT_EQ(PublicText(*MakeSecretServiceKeychain(home.path())), first);

  ASSERT_TRUE(daemon.Restart(KeyringDaemon::Login::kLocked));
  EXPECT_FALSE(PublicText(*MakeSecretServiceKeychain(home.path())))
      << "a locked keychain gives no key";

  ASSERT_TRUE(daemon.Restart(KeyringDaemon::Login::kUnlocked));
  EXPECT_EQ(PublicText(*MakeSecretServiceKeychain(home.path())), first)
      << "no second key was made while it was locked";
}

}  // namespace
}  // namespace zentutv
