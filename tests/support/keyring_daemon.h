#pragma once

#include <fcntl.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scoped_env.h"

extern char** environ;

namespace zentutv {

// A real gnome-keyring-daemon (Secret Service only) on the session bus of this process, for
// tests run inside dbus-run-session. HOME and the XDG folders of this process point under
// `home` while the helper lives, so the daemon keeps its keyrings there and nowhere else.
// Started with kUnlocked, the daemon reads the login password on stdin: the login keyring is
// created on first start and opened on later ones. Started with kLocked, an existing login
// keyring loads locked. Used by the test's own thread only.
class KeyringDaemon {
 public:
  enum class Login { kUnlocked, kLocked };

  explicit KeyringDaemon(const std::filesystem::path& home) : home_(home) {
    const std::filesystem::path runtime = home / "run";
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    env_.Set("HOME", home);
    env_.Set("XDG_DATA_HOME", home / "data");
    env_.Set("XDG_CONFIG_HOME", home / "config");
    env_.Set("XDG_CACHE_HOME", home / "cache");
    env_.Set("XDG_RUNTIME_DIR", runtime);
  }
  ~KeyringDaemon() { Stop(); }
  KeyringDaemon(const KeyringDaemon&) = delete;
  KeyringDaemon& operator=(const KeyringDaemon&) = delete;

  // Starts the daemon and waits until it serves the bus (and, unlocked, until the login
  // keyring is open). False if it does not come up.
  bool Start(Login login) {
    if (pid_ > 0) return false;
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    std::vector<std::string> args = {"gnome-keyring-daemon", "--foreground",
                                     "--components=secrets"};
    if (login == Login::kUnlocked) args.push_back("--unlock");
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string log = (home_ / "daemon.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    if (spawned != 0) {
      pid_ = -1;
      close(input[1]);
      return false;
    }
    if (login == Login::kUnlocked) {
      ssize_t ignored = write(input[1], kPassword, sizeof kPassword - 1);
      (void)ignored;
    }
    close(input[1]);
    return WaitFor(
        [&] { return NameHasOwner() && (login == Login::kLocked || LoginUnlocked() == true); });
  }

  // Ends the daemon and waits until its name has left the bus.
  bool Stop() {
    if (pid_ <= 0) return true;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WaitFor([&] { return !NameHasOwner(); });
  }

  bool Restart(Login login) { return Stop() && Start(login); }

  // Whether the login keyring is open; none when the daemon cannot tell.
  std::optional<bool> LoginUnlocked() {
    GVariant* reply =
        Call("/org/freedesktop/secrets/collection/login", "org.freedesktop.DBus.Properties", "Get",
             g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"),
             G_VARIANT_TYPE("(v)"));
    if (reply == nullptr) return std::nullopt;
    GVariant* inner = nullptr;
    g_variant_get(reply, "(v)", &inner);
    std::optional<bool> unlocked;
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_BOOLEAN)) {
      unlocked = !g_variant_get_boolean(inner);
    }
    g_variant_unref(inner);
    g_variant_unref(reply);
    return unlocked;
  }

 private:
  static constexpr char kPassword[] = "keyring test password";

  template <typename Condition>
  bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  bool NameHasOwner() {
    GVariant* reply = Call("/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                           g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
                           "org.freedesktop.DBus");
    if (reply == nullptr) return false;
    gboolean has_owner = FALSE;
    g_variant_get(reply, "(b)", &has_owner);
    g_variant_unref(reply);
    return has_owner;
  }

  GVariant* Call(const char* path, const char* interface, const char* method, GVariant* parameters,
                 const GVariantType* reply_type,
                 const char* destination = "org.freedesktop.secrets") {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
      g_variant_unref(g_variant_ref_sink(parameters));
      return nullptr;
    }
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, destination, path, interface, method, parameters, reply_type,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr);
    g_object_unref(bus);
    return reply;
  }

  std::filesystem::path home_;
  pid_t pid_ = -1;
  ScopedEnv env_;
};

}  // namespace zentutv
