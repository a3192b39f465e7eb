// The Secret Service keychain against a real gnome-keyring-daemon. Run inside
// dbus-run-session with a bus that cannot start services on its own, so the daemon is up
// exactly when the test says so.

#define SECRET_API_SUBJECT_TO_CHANGE
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/keychain.h"
#include "tests/support/keychain_lookup.h"
#include "tests/support/keyring_daemon.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;
using Login = KeyringDaemon::Login;
using Status = KeychainStatus;

constexpr char kService[] = "app.zentutv.assistant.ios";
constexpr char kAccount[] = "settings-endpoint-v1";
constexpr char kTag[] = "app.zentutv.assistant.ios.legacy-tv";
constexpr char kLoginCollection[] = "/org/freedesktop/secrets/collection/login";

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the daemon holds, asked directly through libsecret as any other client would.
class DaemonView {
 public:
  DaemonView() {
    service_ = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr,
                                        nullptr);
  }
  ~DaemonView() {
    if (service_ != nullptr) g_object_unref(service_);
  }
  DaemonView(const DaemonView&) = delete;
  DaemonView& operator=(const DaemonView&) = delete;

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

 private:
  SecretService* service_ = nullptr;
};

class SecretServiceKeychainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Unset("ZENTUTV_KEYCHAIN");
    ASSERT_TRUE(daemon_.Start(Login::kUnlocked)) << DaemonLog();
  }

  std::string DaemonLog() const { return ReadText(home_.path() / "daemon.log"); }

  // A key made now, as its public DER.
  Bytes CreateKey(Keychain& keychain) {
    std::optional<RSAKey> key;
    EXPECT_EQ(keychain.CreateRSAKey(kTag, 2048, &key), Status::kSuccess);
    std::optional<Bytes> der = key ? key->PublicDER() : std::nullopt;
    EXPECT_TRUE(der.has_value());
    return der.value_or(Bytes{});
  }

  TempDir home_;
  ScopedEnv env_;
  KeyringDaemon daemon_{home_.path()};
  std::unique_ptr<Keychain> keychain_ = MakeSecretServiceKeychain(home_.path());
};

TEST_F(SecretServiceKeychainTest, PasswordAddFindUpdateDelete) {
  const std::string link = "http://192.168.1.20:8790/k3y";
  EXPECT_EQ(FindPassword(*keychain_, kService, kAccount), kNotFound);
  EXPECT_EQ(keychain_->UpdatePassword(kService, kAccount, AsBytes(link)), Status::kItemNotFound);
  EXPECT_EQ(keychain_->DeletePassword(kService, kAccount), Status::kItemNotFound);

  ASSERT_EQ(keychain_->AddPassword(kService, kAccount, AsBytes(link)), Status::kSuccess);
  EXPECT_EQ(FindPassword(*keychain_, kService, kAccount), Found(link));
  EXPECT_EQ(keychain_->AddPassword(kService, kAccount, AsBytes("other")), Status::kFailure)
      << "adding an existing item fails";
  EXPECT_EQ(FindPassword(*keychain_, kService, "another-account"), kNotFound);
  EXPECT_EQ(FindPassword(*keychain_, "another.service", kAccount), kNotFound);

  const std::string changed = "http://10.0.0.7:8799/n3w";
  ASSERT_EQ(keychain_->UpdatePassword(kService, kAccount, AsBytes(changed)), Status::kSuccess);
  EXPECT_EQ(FindPassword(*keychain_, kService, kAccount), Found(changed));
  EXPECT_EQ(FindPassword(*MakeSecretServiceKeychain(home_.path()), kService, kAccount),
            Found(changed));

  ASSERT_EQ(keychain_->DeletePassword(kService, kAccount), Status::kSuccess);
  EXPECT_EQ(FindPassword(*keychain_, kService, kAccount), kNotFound);
  EXPECT_EQ(keychain_->DeletePassword(kService, kAccount), Status::kItemNotFound);
}

TEST_F(SecretServiceKeychainTest, HostKeyIsTheSameAcrossADaemonRestart) {
  std::optional<RSAKey> key;
  ASSERT_EQ(keychain_->FindRSAKey(kTag, &key), Status::kItemNotFound);
  const Bytes created = CreateKey(*keychain_);
  EXPECT_EQ(StoredPublicKey(*keychain_, kTag), created);
  EXPECT_EQ(keychain_->CreateRSAKey(kTag, 2048, &key), Status::kFailure)
      << "an existing key is never replaced";

  ASSERT_TRUE(daemon_.Restart(Login::kUnlocked)) << DaemonLog();
  EXPECT_EQ(StoredPublicKey(*MakeSecretServiceKeychain(home_.path()), kTag), created);
  EXPECT_EQ(DaemonView().ItemsTagged(kTag), 1);
}

TEST_F(SecretServiceKeychainTest, LockedLoginKeyringIsFailureAndNothingChangesUntilUnlocked) {
  const Bytes created = CreateKey(*keychain_);
  ASSERT_EQ(keychain_->AddPassword(kService, kAccount, AsBytes("saved link")), Status::kSuccess);

  ASSERT_TRUE(daemon_.Restart(Login::kLocked)) << DaemonLog();
  ASSERT_EQ(daemon_.LoginUnlocked(), false);
  auto locked = MakeSecretServiceKeychain(home_.path());
  std::optional<RSAKey> key;
  EXPECT_EQ(locked->FindRSAKey(kTag, &key), Status::kFailure);
  EXPECT_FALSE(key.has_value());
  EXPECT_EQ(locked->CreateRSAKey(kTag, 2048, &key), Status::kFailure);
  EXPECT_EQ(FindPassword(*locked, kService, kAccount), kFailed);
  EXPECT_EQ(locked->AddPassword(kService, kAccount, AsBytes("x")), Status::kFailure);
  EXPECT_EQ(locked->AddPassword(kService, "new-account", AsBytes("x")), Status::kFailure)
      << "the default keyring is locked; storing would need a prompt";
  EXPECT_EQ(locked->UpdatePassword(kService, kAccount, AsBytes("x")), Status::kFailure);
  EXPECT_EQ(locked->DeletePassword(kService, kAccount), Status::kFailure);
  EXPECT_EQ(DaemonView().ItemsTagged(kTag), 1);
  EXPECT_EQ(daemon_.LoginUnlocked(), false) << "nothing was unlocked behind the user's back";

  ASSERT_TRUE(daemon_.Restart(Login::kUnlocked)) << DaemonLog();
  auto unlocked = MakeSecretServiceKeychain(home_.path());
  EXPECT_EQ(StoredPublicKey(*unlocked, kTag), created);
  EXPECT_EQ(FindPassword(*unlocked, kService, kAccount), Found("saved link"));
  EXPECT_EQ(FindPassword(*unlocked, kService, "new-account"), kNotFound);
  EXPECT_EQ(DaemonView().ItemsTagged(kTag), 1);
}

TEST_F(SecretServiceKeychainTest, LockingTheRunningKeyringMakesTheKeyUnreadable) {
  const Bytes created = CreateKey(*keychain_);
  ASSERT_TRUE(DaemonView().LockLogin());
  std::optional<RSAKey> key;
  EXPECT_EQ(keychain_->FindRSAKey(kTag, &key), Status::kFailure);
  EXPECT_EQ(keychain_->CreateRSAKey(kTag, 2048, &key), Status::kFailure);
  EXPECT_EQ(DaemonView().ItemsTagged(kTag), 1);
}

TEST_F(SecretServiceKeychainTest, WithoutTheDaemonEveryCallFails) {
  ASSERT_TRUE(daemon_.Stop());
  std::optional<RSAKey> key;
  EXPECT_EQ(keychain_->FindRSAKey(kTag, &key), Status::kFailure);
  EXPECT_EQ(keychain_->CreateRSAKey(kTag, 2048, &key), Status::kFailure);
  EXPECT_EQ(FindPassword(*keychain_, kService, kAccount), kFailed);
  EXPECT_EQ(keychain_->AddPassword(kService, kAccount, AsBytes("x")), Status::kFailure);
  EXPECT_EQ(keychain_->UpdatePassword(kService, kAccount, AsBytes("x")), Status::kFailure);
  EXPECT_EQ(keychain_->DeletePassword(kService, kAccount), Status::kFailure);
}

TEST_F(SecretServiceKeychainTest, FirstUseChoosesTheSecretServiceAndNeverLeavesIt) {
  const fs::path data = home_.path() / "data" / "zentutv";
  const Bytes created = CreateKey(*MakeChosenKeychain(data.string()));
  EXPECT_EQ(ReadText(data / "keychain-backend"), "secret-service\n");
  EXPECT_EQ(StoredPublicKey(*keychain_, kTag), created) << "the key is in the Secret Service";

  ASSERT_TRUE(daemon_.Stop());
  std::optional<RSAKey> key;
  EXPECT_EQ(MakeChosenKeychain(data.string())->FindRSAKey(kTag, &key), Status::kFailure);
  EXPECT_FALSE(fs::exists(data / "keychain")) << "no quiet fall-back to files";

  ASSERT_TRUE(daemon_.Start(Login::kUnlocked)) << DaemonLog();
  EXPECT_EQ(StoredPublicKey(*MakeChosenKeychain(data.string()), kTag), created);
}

TEST_F(SecretServiceKeychainTest, KeysAlreadyInFilesStayThereWhenTheRecordIsLost) {
  const fs::path data = home_.path() / "data" / "zentutv";
  const Bytes created = CreateKey(*MakeFileKeychain((data / "keychain").string()));
  EXPECT_EQ(StoredPublicKey(*MakeChosenKeychain(data.string()), kTag), created);
  EXPECT_EQ(ReadText(data / "keychain-backend"), "files\n");
  std::optional<RSAKey> key;
  EXPECT_EQ(keychain_->FindRSAKey(kTag, &key), Status::kItemNotFound);
}

}  // namespace
}  // namespace zentutv
