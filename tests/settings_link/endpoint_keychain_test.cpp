// The saved settings link over a real gnome-keyring-daemon: a keychain that cannot be read
// is told apart from one that holds no link, and a refused delete is reported. Runs inside
// dbus-run-session.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings_link/endpoint_store.h"
#include "tests/support/keychain_status_printer.h"
#include "tests/support/keyring_daemon.h"
#include "tests/support/scoped_env.h"
#include "tests/support/secret_service_view.h"
#include "tests/support/temp_dir.h"

namespace zentutv {
namespace {

using Login = KeyringDaemon::Login;

constexpr char kLink[] = "http://192.168.1.20:8790/abcd1234/";

// Each row brings a fresh daemon into one state, then reads the link in two ways. The status tells
// a failure from an absent link; the plain read gives no link in both cases.
TEST(EndpointReadStatus, TellsAnUnreadableKeychainFromAnAbsentLink) {
  struct Case {
    const char* name;
    // Returns whether the preparation worked, so a row that could not be set up stops the test
    // instead of passing for the wrong reason.
    std::function<bool(KeyringDaemon&, Keychain&)> arrange;
    KeychainStatus status;
    std::optional<std::string> endpoint;
  };
  const std::vector<Case> cases = {
      {"nothing saved", [](KeyringDaemon&, Keychain&) { return true; },
       KeychainStatus::kItemNotFound, std::nullopt},
      {"saved", [](KeyringDaemon&, Keychain& k) { return ZentuTVSaveEndpoint(kLink, k); },
       KeychainStatus::kSuccess, kLink},
      {"saved, then the keyring locked",
       [](KeyringDaemon&, Keychain& k) {
         // The lock follows only a successful save, so the link is known to be there when the read
         // fails.
         return ZentuTVSaveEndpoint(kLink, k) && SecretServiceView().LockLogin();
       },
       KeychainStatus::kFailure, std::nullopt},
      {"saved, then loaded locked at the next login",
       [](KeyringDaemon& d, Keychain& k) {
         // Unlike the row before, the daemon itself is new and has never had this keyring open.
         return ZentuTVSaveEndpoint(kLink, k) && d.Restart(Login::kLocked);
       },
       KeychainStatus::kFailure, std::nullopt},
      {"the service is gone", [](KeyringDaemon& d, Keychain&) { return d.Stop(); },
       KeychainStatus::kFailure, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so nothing saved by one row is there for the next. The folder comes
    // first because the daemon and the keychain use its path.
    TempDir home;
    KeyringDaemon daemon(home.path());
    ASSERT_TRUE(daemon.Start(Login::kUnlocked));
    auto keychain = MakeSecretServiceKeychain(home.path());
    ASSERT_TRUE(c.arrange(daemon, *keychain));

    EndpointRead read = ZentuTVReadEndpointStatus(*keychain);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.endpoint, c.endpoint);
    EXPECT_EQ(ZentuTVReadEndpoint(*keychain), c.endpoint);
  }
}

// The daemon starts in SetUp, after the keychain object has been made but before a test uses it.
class EndpointOverSecretService : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(daemon_.Start(Login::kUnlocked)); }

  TempDir home_;
  KeyringDaemon daemon_{home_.path()};
  std::unique_ptr<Keychain> keychain_ = MakeSecretServiceKeychain(home_.path());
};

TEST_F(EndpointOverSecretService, ForgetOverALockedKeyringFailsAndTheLinkStays) {
  ASSERT_TRUE(ZentuTVSaveEndpoint(kLink, *keychain_));
  ASSERT_TRUE(SecretServiceView().LockLogin());
  EXPECT_EQ(ZentuTVForgetEndpoint(*keychain_), KeychainStatus::kFailure)
      << "a refused delete is a failure, not item-not-found";
  EXPECT_EQ(ZentuTVReadEndpointStatus(*keychain_).status, KeychainStatus::kFailure);

  // Only an unlocked keyring can show whether the refused delete left the link in place.
  ASSERT_TRUE(daemon_.Restart(Login::kUnlocked));
  EXPECT_EQ(ZentuTVReadEndpoint(*keychain_), kLink) << "nothing was deleted";
  EXPECT_EQ(ZentuTVForgetEndpoint(*keychain_), KeychainStatus::kSuccess);
  EXPECT_EQ(ZentuTVReadEndpointStatus(*keychain_).status, KeychainStatus::kItemNotFound);
  // Forgetting twice is told apart: the first call deletes, the second finds nothing.
  EXPECT_EQ(ZentuTVForgetEndpoint(*keychain_), KeychainStatus::kItemNotFound);
}

}  // namespace
}  // namespace zentutv
