// CopyAuthKey over both keychain backends: the key is made once, survives restarts, a
// locked Secret Service never leads to a second key, and separate processes asking at the
// same moment all get the same key. Runs inside dbus-run-session.

#include "adb/host_key.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/keyring_daemon.h"
#include "tests/support/scoped_env.h"
#include "tests/support/secret_service_view.h"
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

std::string AsString(const std::optional<Bytes>& text) {
  // Without the closing zero byte, as the helper prints it.
  return text && !text->empty() ? std::string(text->begin(), text->end() - 1) : "";
}

std::string ReadAll(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    out.append(buffer, static_cast<size_t>(got));
  }
  return out;
}

// Starts `count` separate processes that each ask for the host key kept for `data`, releases
// them all at one moment, and returns what each printed ("" for one that got no key).
std::vector<std::string> KeysFromProcesses(const std::filesystem::path& data, int count) {
  int gate[2];
  if (pipe2(gate, O_CLOEXEC) != 0) return {};
  struct Child {
    pid_t pid = -1;
    int out = -1;
  };
  std::vector<Child> children;
  for (int i = 0; i < count; ++i) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) break;
    std::string program = ZENTUTV_HOST_KEY_PRINT;
    std::string folder = data.string();
    char* argv[] = {program.data(), folder.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, gate[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv, environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    child.out = out[0];
    children.push_back(child);
  }
  close(gate[0]);
  close(gate[1]);  // every helper starts now
  std::vector<std::string> keys;
  for (Child& child : children) {
    std::string printed = ReadAll(child.out);
    close(child.out);
    int status = 0;
    bool succeeded = child.pid > 0 && waitpid(child.pid, &status, 0) == child.pid &&
                     WIFEXITED(status) && WEXITSTATUS(status) == 0;
    keys.push_back(succeeded ? printed : "");
  }
  return keys;
}

class ConcurrentFirstUse : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Unset("ZENTUTV_KEYCHAIN");
    ASSERT_TRUE(daemon_.Start(KeyringDaemon::Login::kUnlocked));
  }

  TempDir home_;
  ScopedEnv env_;
  KeyringDaemon daemon_{home_.path()};
  const std::filesystem::path data_ = home_.path() / "data" / "zentutv";
};

TEST_F(ConcurrentFirstUse, SixProcessesAskingAtOnceGetOneKeyInEitherBackend) {
  for (const char* backend : {"secret-service", "files"}) {
    SCOPED_TRACE(backend);
    ScopedEnv choice;
    choice.Set("ZENTUTV_KEYCHAIN", backend);
    const std::filesystem::path data = data_ / backend;
    const std::vector<std::string> keys = KeysFromProcesses(data, 6);
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 1u)
        << "every process prints the same key";
    EXPECT_EQ(keys.front().size(), 700u + std::string(" ZentuTV@iPhone").size())
        << "and none of them failed";
    EXPECT_EQ(AsString(PublicText(*MakeChosenKeychain(data.string()))), keys.front())
        << "the key kept is the one they printed";
  }
  EXPECT_EQ(SecretServiceView().ItemsTagged(kHostKeyTag), 1) << "the keyring holds one key";
}

TEST_F(ConcurrentFirstUse, TwoKeysUnderTheTagReadAsTheOldestInEveryProcess) {
  // Eight other items first, so the older key gets path .../9 and the newer .../10: the
  // newer one sorts first by path, and only the creation times pick the older.
  const std::optional<RSAKey> older = RSAKey::Generate(2048);
  const std::optional<RSAKey> newer = RSAKey::Generate(2048);
  ASSERT_TRUE(older && newer);
  SecretServiceView view;
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(view.AddKeyItem("another.tag", AsBytes("x")));
  std::optional<std::string> older_path =
      view.AddKeyItem(kHostKeyTag, older->PrivateDER().value().span());
  // Creation times are whole seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  std::optional<std::string> newer_path =
      view.AddKeyItem(kHostKeyTag, newer->PrivateDER().value().span());
  ASSERT_TRUE(older_path && newer_path);
  ASSERT_LT(*newer_path, *older_path) << "the case needs the newer key first by path";

  const std::string expected = AsString(HostPublicKeyText(*older));
  ASSERT_FALSE(expected.empty());
  ScopedEnv choice;
  choice.Set("ZENTUTV_KEYCHAIN", "secret-service");
  for (const std::string& key : KeysFromProcesses(data_, 6)) {
    EXPECT_EQ(key, expected) << "each process reads the older key";
  }
  EXPECT_EQ(AsString(PublicText(*MakeSecretServiceKeychain(data_))), expected);
  EXPECT_EQ(SecretServiceView().ItemsTagged(kHostKeyTag), 2) << "no third key was made";
}

}  // namespace
}  // namespace zentutv
