// A locked Secret Service keychain while connecting to and pairing with the simulated TV: the
// user is told to unlock, no key reaches the TV, and once unlocked the same key works again.
// Runs inside dbus-run-session; its bus socket is a file, which the private network of each
// test still reaches. The keyring is a real gnome-keyring-daemon.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "adb/frame.h"
#include "adb/host_key.h"
#include "adb/pair_wireless.h"
#include "adb/pairing_handover.h"
#include "tests/support/keyring_daemon.h"
#include "tests/support/secret_service_view.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/phone.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

using Login = KeyringDaemon::Login;

constexpr uint16_t kPairPort = 37001;
constexpr uint16_t kConnectPort = 37002;
constexpr char kCode[] = "482913";

// The phone's key-value store and main queue, with the Secret Service as its keychain.
// Owned by the test's thread.
class KeyringPhone {
 public:
  explicit KeyringPhone(const std::filesystem::path& data)
      : keychain_(MakeSecretServiceKeychain(data)) {}

  HostStores stores() { return HostStores{keychain_.get(), &phone_.store()}; }

  // A desktop operation that only succeeds; the outcome, or none without a completion.
  std::optional<OperationOutcome> Connect(uint16_t port) {
    auto outcome = std::make_shared<std::optional<OperationOutcome>>();
    RunTVDesktopOperation(
        kTVHost, port, [](const std::string&) {},
        [](TVLink&, const Progress&, OperationOutcome& result) { result.ok = true; },
        [outcome](const OperationOutcome& result) { *outcome = result; }, stores());
    phone_.loop().RunUntil([&] { return outcome->has_value(); }, std::chrono::seconds(30));
    return *outcome;
  }

  // Pairs by code; the message, or none without a completion.
  std::optional<std::string> Pair() {
    auto message = std::make_shared<std::optional<std::string>>();
    ZentuTVPairWireless(
        kTVHost, kPairPort, SecretBytes(AsBytes(kCode)), [](const std::string&) {},
        [message](bool, const std::string& text) { *message = text; }, stores());
    phone_.loop().RunUntil([&] { return message->has_value(); }, std::chrono::seconds(30));
    return *message;
  }

 private:
  Phone phone_;
  std::unique_ptr<Keychain> keychain_;
};

std::string MessageOf(const std::optional<OperationOutcome>& outcome) {
  if (!outcome) return "(no completion)";
  if (outcome->ok) return "(connected)";
  return outcome->message.value_or("(no message)");
}

class LockedKeychain : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(daemon_.Start(Login::kUnlocked)); }

  TempDir home_;
  KeyringDaemon daemon_{home_.path()};
};

TEST_F(LockedKeychain, LegacyConnectionAsksToUnlockAndTheTVSeesNoKey) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    KeyringPhone phone(home_.path());
    // The keyring is reachable from here: the first connection makes the key and uses it.
    ASSERT_EQ(MessageOf(phone.Connect(5555)), "(connected)");

    ASSERT_TRUE(SecretServiceView().LockLogin());
    EXPECT_EQ(MessageOf(phone.Connect(5555)), kKeyUnreadable);
    EXPECT_EQ(tv.Received(2, kCommandAUTH, 2), 0u) << "no signature without the key";
    EXPECT_EQ(tv.Received(2, kCommandAUTH, 3), 0u) << "and no new public key to approve";

    ASSERT_TRUE(daemon_.Restart(Login::kUnlocked));
    EXPECT_EQ(MessageOf(phone.Connect(5555)), "(connected)");
    EXPECT_EQ(tv.Received(3, kCommandAUTH, 3), 0u) << "the TV still knows the same key";
    EXPECT_EQ(SecretServiceView().ItemsTagged(kHostKeyTag), 1);
  });
}

TEST_F(LockedKeychain, PairingAndWirelessConnectionAskToUnlock) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.wireless.tls_listen = tvsim::Endpoint{kTVHost, kConnectPort};
    tv.options.wireless.pair_listen = tvsim::Endpoint{kTVHost, kPairPort};
    tv.options.wireless.pair_code = kCode;
    ASSERT_TRUE(tv.Start()) << tv.error;
    KeyringPhone phone(home_.path());
    ASSERT_EQ(phone.Pair(), "配对成功。请返回电视的无线调试首页，连接首页显示的端口。");
    ASSERT_EQ(MessageOf(phone.Connect(kConnectPort)), "(connected)") << "the TV's key is pinned";

    ASSERT_TRUE(SecretServiceView().LockLogin());
    EXPECT_EQ(phone.Pair(), kKeyUnreadable);
    EXPECT_EQ(MessageOf(phone.Connect(kConnectPort)), kKeyUnreadable);

    ASSERT_TRUE(daemon_.Restart(Login::kUnlocked));
    EXPECT_EQ(MessageOf(phone.Connect(kConnectPort)), "(connected)")
        << "the TV accepts the same key once the keyring is open";
    EXPECT_EQ(SecretServiceView().ItemsTagged(kHostKeyTag), 1);
    ClearHandover();
  });
}

}  // namespace
}  // namespace zentutv
