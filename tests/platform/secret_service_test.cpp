// The Secret Service keychain against a real gnome-keyring-daemon. Run inside
// dbus-run-session with a bus that cannot start services on its own, so the daemon is up
// exactly when the test says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/keychain.h"
#include "platform/secret_item_order.h"
#include "tests/support/keychain_lookup.h"
#include "tests/support/keyring_daemon.h"
#include "tests/support/scoped_env.h"
#include "tests/support/secret_service_view.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;
using Login = KeyringDaemon::Login;
using Status = KeychainStatus;

constexpr char kService[] = "app.zentutv.assistant.ios";
constexpr char kAccount[] = "settings-endpoint-v1";
// Names the RSA key, while the service and account together name the password. The tests also
// count items by this tag to detect a second key.
constexpr char kTag[] = "app.zentutv.assistant.ios.legacy-tv";

// A file that cannot be opened reads as an empty string, so callers need not check for it first.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own home folder and its own daemon, started with an unlocked login keyring.
// Tests then stop, restart or lock that daemon and compare what the keychain reports with what the
// service really holds.
class SecretServiceKeychainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Unset("ZENTUTV_KEYCHAIN");
    ASSERT_TRUE(daemon_.Start(Login::kUnlocked)) << DaemonLog();
  }

  std::string DaemonLog() const { return ReadText(home_.path() / "daemon.log"); }

  // A key made now, as its public DER.
  Bytes CreateKey(Keychain& keychain) {
    // A helper that returns a value cannot use the ASSERT macros, so a failure is recorded here
    // and the caller goes on with empty bytes.
    std::optional<RSAKey> key;
    EXPECT_EQ(keychain.CreateRSAKey(kTag, 2048, &key), Status::kSuccess);
    std::optional<Bytes> der = key ? key->PublicDER() : std::nullopt;
    EXPECT_TRUE(der.has_value());
    return der.value_or(Bytes{});
  }

  // The order of these members matters: the daemon and the keychain are initialized from the path
  // of home_, and being declared later they are destroyed before it.
  TempDir home_;
  ScopedEnv env_;
  KeyringDaemon daemon_{home_.path()};
  // Built before SetUp starts the daemon, so making a keychain must work with no service running.
  std::unique_ptr<Keychain> keychain_ = MakeSecretServiceKeychain(home_.path());
};

TEST_F(SecretServiceKeychainTest, PasswordAddFindUpdateDelete) {
  const std::string link = "http://192.168.1.20:8790/k3y";
  EXPECT_EQ(FindPassword(*keychain_, kService, kAccount), kNotFound);
  // Update never creates an item: with nothing stored it reports not-found, as delete does.
  EXPECT_EQ(keychain_->UpdatePassword(kService, kAccount, AsBytes(link)), Status::kItemNotFound);
  EXPECT_EQ(keychain_->DeletePassword(kService, kAccount), Status::kItemNotFound);

  ASSERT_EQ(keychain_->AddPassword(kService, kAccount, AsBytes(link)), Status::kSuccess);
  EXPECT_EQ(FindPassword(*keychain_, kService, kAccount), Found(link));
  EXPECT_EQ(keychain_->AddPassword(kService, kAccount, AsBytes("other")), Status::kFailure)
      << "adding an existing item fails";
  // Both the service and the account must match; sharing one of them is not enough.
  EXPECT_EQ(FindPassword(*keychain_, kService, "another-account"), kNotFound);
  EXPECT_EQ(FindPassword(*keychain_, "another.service", kAccount), kNotFound);

  const std::string changed = "http://10.0.0.7:8799/n3w";
  ASSERT_EQ(keychain_->UpdatePassword(kService, kAccount, AsBytes(changed)), Status::kSuccess);
  EXPECT_EQ(FindPassword(*keychain_, kService, kAccount), Found(changed));
  // A second keychain object sees the new value, so it comes from the service and not from
  // something kept in the first object.
  EXPECT_EQ(FindPassword(*MakeSecretServiceKeychain(home_.path()), kService, kAccount),
            Found(changed));

  ASSERT_EQ(keychain_->DeletePassword(kService, kAccount), Status::kSuccess);
  EXPECT_EQ(FindPassword(*keychain_, kService, kAccount), kNotFound);
  EXPECT_EQ(keychain_->DeletePassword(kService, kAccount), Status::kItemNotFound);
}

// The public key serves as the identity of the host key: the same DER bytes before and after the
// restart mean that the key was stored and not made again.
TEST_F(SecretServiceKeychainTest, HostKeyIsTheSameAcrossADaemonRestart) {
  std::optional<RSAKey> key;
  ASSERT_EQ(keychain_->FindRSAKey(kTag, &key), Status::kItemNotFound);
  const Bytes created = CreateKey(*keychain_);
  EXPECT_EQ(StoredPublicKey(*keychain_, kTag), created);
  EXPECT_EQ(keychain_->CreateRSAKey(kTag, 2048, &key), Status::kFailure)
      << "an existing key is never replaced";

  ASSERT_TRUE(daemon_.Restart(Login::kUnlocked)) << DaemonLog();
  EXPECT_EQ(StoredPublicKey(*MakeSecretServiceKeychain(home_.path()), kTag), created);
  // Still one item, so the refused second creation left no duplicate behind.
  EXPECT_EQ(SecretServiceView().ItemsTagged(kTag), 1);
}

// Works in three stages: store a key and a password, try every operation on a locked keyring, then
// unlock and check that both are as they were. The last stage is what shows that the refused
// writes had no delayed effect.
TEST_F(SecretServiceKeychainTest, LockedLoginKeyringIsFailureAndNothingChangesUntilUnlocked) {
  const Bytes created = CreateKey(*keychain_);
  ASSERT_EQ(keychain_->AddPassword(kService, kAccount, AsBytes("saved link")), Status::kSuccess);

  ASSERT_TRUE(daemon_.Restart(Login::kLocked)) << DaemonLog();
  ASSERT_EQ(daemon_.LoginUnlocked(), false);
  auto locked = MakeSecretServiceKeychain(home_.path());
  std::optional<RSAKey> key;
  // Must not be item-not-found: a caller told that no key exists could go on to create a new one.
  EXPECT_EQ(locked->FindRSAKey(kTag, &key), Status::kFailure);
  EXPECT_FALSE(key.has_value());
  EXPECT_EQ(locked->CreateRSAKey(kTag, 2048, &key), Status::kFailure);
  EXPECT_EQ(FindPassword(*locked, kService, kAccount), kFailed);
  // Two adds, because they can fail for different reasons: this account already exists, whereas
  // the next one is new and fails only because of the lock.
  EXPECT_EQ(locked->AddPassword(kService, kAccount, AsBytes("x")), Status::kFailure);
  EXPECT_EQ(locked->AddPassword(kService, "new-account", AsBytes("x")), Status::kFailure)
      << "the default keyring is locked; storing would need a prompt";
  EXPECT_EQ(locked->UpdatePassword(kService, kAccount, AsBytes("x")), Status::kFailure);
  EXPECT_EQ(locked->DeletePassword(kService, kAccount), Status::kFailure);
  // The item can be counted while locked, so a second key would show up here although no key can
  // be read.
  EXPECT_EQ(SecretServiceView().ItemsTagged(kTag), 1);
  EXPECT_EQ(daemon_.LoginUnlocked(), false) << "nothing was unlocked behind the user's back";

  ASSERT_TRUE(daemon_.Restart(Login::kUnlocked)) << DaemonLog();
  auto unlocked = MakeSecretServiceKeychain(home_.path());
  EXPECT_EQ(StoredPublicKey(*unlocked, kTag), created);
  // The value is still the first one, so neither the add nor the update with "x" got through.
  EXPECT_EQ(FindPassword(*unlocked, kService, kAccount), Found("saved link"));
  EXPECT_EQ(FindPassword(*unlocked, kService, "new-account"), kNotFound);
  EXPECT_EQ(SecretServiceView().ItemsTagged(kTag), 1);
}

// Locks the keyring under a running daemon, with no restart, and goes on with the keychain object
// that created the key. That object must not answer from memory.
TEST_F(SecretServiceKeychainTest, LockingTheRunningKeyringMakesTheKeyUnreadable) {
  const Bytes created = CreateKey(*keychain_);
  ASSERT_TRUE(SecretServiceView().LockLogin());
  std::optional<RSAKey> key;
  EXPECT_EQ(keychain_->FindRSAKey(kTag, &key), Status::kFailure);
  EXPECT_EQ(keychain_->CreateRSAKey(kTag, 2048, &key), Status::kFailure);
  EXPECT_EQ(SecretServiceView().ItemsTagged(kTag), 1);
}

// A missing service is a failure for reads, writes and deletes alike, never item-not-found, since
// nothing is known about what is stored.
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

// The first use writes the chosen backend to a file in the data folder, and later keychains follow
// that record even while the service is down.
TEST_F(SecretServiceKeychainTest, FirstUseChoosesTheSecretServiceAndNeverLeavesIt) {
  const fs::path data = home_.path() / "data" / "zentutv";
  const Bytes created = CreateKey(*MakeChosenKeychain(data.string()));
  EXPECT_EQ(ReadText(data / "keychain-backend"), "secret-service\n");
  EXPECT_EQ(StoredPublicKey(*keychain_, kTag), created) << "the key is in the Secret Service";

  ASSERT_TRUE(daemon_.Stop());
  std::optional<RSAKey> key;
  // A new object is made here, so the choice can come only from the record on disk.
  EXPECT_EQ(MakeChosenKeychain(data.string())->FindRSAKey(kTag, &key), Status::kFailure);
  EXPECT_FALSE(fs::exists(data / "keychain")) << "no quiet fall-back to files";

  ASSERT_TRUE(daemon_.Start(Login::kUnlocked)) << DaemonLog();
  // The key made at the start is found again, so the outage neither replaced nor lost it.
  EXPECT_EQ(StoredPublicKey(*MakeChosenKeychain(data.string()), kTag), created);
}

TEST_F(SecretServiceKeychainTest, KeysAlreadyInFilesStayThereWhenTheRecordIsLost) {
  const fs::path data = home_.path() / "data" / "zentutv";
  // The key is placed in the files directly, which leaves a data folder with keys but no record of
  // a backend. The daemon is running, yet the choice must go to the files, or the existing key
  // would seem to be gone.
  const Bytes created = CreateKey(*MakeFileKeychain((data / "keychain").string()));
  EXPECT_EQ(StoredPublicKey(*MakeChosenKeychain(data.string()), kTag), created);
  EXPECT_EQ(ReadText(data / "keychain-backend"), "files\n");
  std::optional<RSAKey> key;
  // The key was not copied into the service either.
  EXPECT_EQ(keychain_->FindRSAKey(kTag, &key), Status::kItemNotFound);
}

// When several items match, which one is read must depend on the items and not on the order in
// which the service lists them. The creation time decides first, then the object path.
TEST(SecretServiceMatches, AreReadOldestFirstThenByObjectPath) {
  const std::string kItem = "/org/freedesktop/secrets/collection/login/";
  struct Case {
    const char* name;
    std::vector<MatchedItem> matches;
    std::string first;
  };
  // Paths compare as text, not as numbers: of two items from the same second, the one ending in 10
  // comes before the one ending in 9, because 1 sorts before 9.
  const std::vector<Case> cases = {
      {"the older wins though its path sorts later",
       {{1700000005, kItem + "2"}, {1700000001, kItem + "9"}},
       kItem + "9"},
      {"same second: the lower path",
       {{1700000001, kItem + "9"}, {1700000001, kItem + "10"}},
       kItem + "10"},
      {"same second across collections",
       {{7, "/org/freedesktop/secrets/collection/other/1"}, {7, kItem + "1"}},
       kItem + "1"},
      {"three, the oldest in the middle",
       {{30, kItem + "1"}, {10, kItem + "3"}, {20, kItem + "2"}},
       kItem + "3"},
  };
  for (const Case& c : cases) {
    // Whatever order the service lists them in, the same one comes first.
    std::vector<MatchedItem> listed = c.matches;
    // next_permutation visits every order only when it starts from the lowest one, so the list is
    // first sorted with the same comparison that the loop uses. Three items give six orders, two
    // give two.
    std::sort(listed.begin(), listed.end(),
              [](const MatchedItem& a, const MatchedItem& b) { return a.path < b.path; });
    do {
      // Sorts a copy, since the next permutation has to continue from the unsorted list.
      std::vector<MatchedItem> ordered = listed;
      std::sort(ordered.begin(), ordered.end(), ReadsBefore);
      EXPECT_EQ(ordered.front().path, c.first) << c.name;
    } while (std::next_permutation(
        listed.begin(), listed.end(),
        [](const MatchedItem& a, const MatchedItem& b) { return a.path < b.path; }));
  }
}

}  // namespace
}  // namespace zentutv
