// The command line interrupted by a signal, as a user's Ctrl-C, a `kill` or a closed terminal
// does it: during `zentutv install` of a several-chunk APK whose upload the simulated TV
// stalls (in a private network), and while commands write the settings store and keychain.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "install/apk_digest.h"
#include "install/install_messages.h"
#include "tests/install/release_site.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr char kInterrupted[] = "操作已中断。";
constexpr char kRemovalUnconfirmed[] = "未能确认电视上的临时文件已删除。";
constexpr char kGitHubLite[] =
    "https://github.com/Ostrel21/zentu-tv/releases/download/v4.2.1/ZentuTV-4.2.1-lite.apk";
constexpr char kWebsiteLite[] = "/downloads/ZentuTV-4.2.1-lite.apk";

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The command running in the background, its output in files of its own.
class Running {
 public:
  Running(std::vector<std::string> argv, std::vector<std::string> env, const fs::path& scratch)
      : out_(scratch / "running.stdout"), err_(scratch / "running.stderr") {
    auto pointers = [](std::vector<std::string>& strings) {
      std::vector<char*> out;
      for (std::string& s : strings) out.push_back(s.data());
      out.push_back(nullptr);
      return out;
    };
    std::vector<char*> argv_ptrs = pointers(argv);
    std::vector<char*> env_ptrs = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, argv_ptrs[0], &actions, nullptr, argv_ptrs.data(), env_ptrs.data()) !=
        0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Running() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }
  void Signal(int signal) const { kill(pid_, signal); }

  // The exit status once the command exited within `limit`: -1 when it is still running,
  // -2 when a signal ended it (no handler of its own took the signal).
  int WaitFor(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!status_) {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -2;
        break;
      }
      if (Clock::now() >= end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return *status_;
  }

  std::string out() const { return ReadText(out_); }
  std::string err() const { return ReadText(err_); }

 private:
  fs::path out_, err_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A port in front of the TV that passes the first connection on and takes every later one
// without a word: a TV that went quiet for new connections while the first is stalled, so a
// clean-up over a fresh connection has to wait out the handshake's deadline.
class FirstConnectionOnly {
 public:
  bool Start(const char* address, uint16_t port, uint16_t tv_port) {
    listener_ = UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    inet_pton(AF_INET, address, &where.sin_addr);
    tv_ = where;
    tv_.sin_port = htons(tv_port);
    if (bind(listener_.get(), reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        listen(listener_.get(), 8) != 0) {
      return false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  ~FirstConnectionOnly() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(stop_.get(), &one, sizeof one);
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    UniqueFd phone, tv;
    std::vector<UniqueFd> quiet;
    for (;;) {
      pollfd entries[4] = {{stop_.get(), POLLIN, 0},
                           {listener_.get(), POLLIN, 0},
                           {phone.get(), POLLIN, 0},
                           {tv.get(), POLLIN, 0}};
      if (poll(entries, 4, -1) < 0) return;
      if (entries[0].revents) return;
      if (entries[1].revents & POLLIN) {
        UniqueFd accepted(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!phone.valid()) {
          phone = std::move(accepted);
          tv = UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
          if (connect(tv.get(), reinterpret_cast<sockaddr*>(&tv_), sizeof tv_) != 0) return;
        } else {
          quiet.push_back(std::move(accepted));
        }
      }
      if (!Pass(entries[2], phone, tv) || !Pass(entries[3], tv, phone)) {
        phone.reset();
        tv.reset();
      }
    }
  }
  static bool Pass(const pollfd& entry, const UniqueFd& from, const UniqueFd& to) {
    if (!from.valid() || entry.revents == 0) return true;
    char buffer[65536];
    const ssize_t got = read(from.get(), buffer, sizeof buffer);
    return got > 0 && send(to.get(), buffer, static_cast<size_t>(got), MSG_NOSIGNAL) == got;
  }

  UniqueFd listener_;
  UniqueFd stop_{eventfd(0, EFD_CLOEXEC)};
  sockaddr_in tv_{};
  std::thread thread_;
};

class InterruptCli : public ::testing::Test {
 protected:
  // The lite stand-in with filler, big enough for several upload chunks, published in both
  // catalogs of `site`.
  bool PublishBigLite(ReleaseSite& site) {
    const fs::path file = home_.path() / "big-lite.apk";
    const ProcessResult made = RunProcess(
        {TVSIM_MAKE_APK, "--manifest",
         (fs::path(ZENTUTV_SOURCE_DIR) / "data/standins/ZentuTV-4.2.1-lite.standin").string(),
         "--filler", "400000", "-o", file.string()},
        {}, home_.path());
    std::ifstream in(file, std::ios::binary);
    const Bytes apk{std::istreambuf_iterator<char>(in), {}};
    if (made.exit_status != 0 || apk.size() < 400000) return false;
    const json catalog = {{"schema", 1},
                          {"distribution", "independent"},
                          {"version", "4.2.1"},
                          {"packages",
                           {{"lite",
                             {{"sha256", *InstallAPKSHA256(apk)},
                              {"versionCode", 190},
                              {"minSdk", 14},
                              {"github", kGitHubLite}}}}}};
    site.Put("zentutv.app", "/updates/independent.json", catalog.dump());
    site.Put("raw.githubusercontent.com",
             "/Ostrel21/zentu-tv/main/website/updates/independent.json", catalog.dump());
    site.Put("zentutv.app", kWebsiteLite, apk);
    site.Put("github.com",
             std::string(kGitHubLite).substr(std::string("https://github.com").size()), apk);
    return site.Start();
  }

  // A TV whose first upload stalls for good once 100,000 bytes went across; what arrived
  // stays in place unless the phone removes it.
  static bool StartStallingTV(LanTV& tv) {
    tv.options.android.profile = "api34";
    tv.options.adbd.faults.fault_on = tvsim::FaultTarget{"sync:", 1};
    tv.options.adbd.faults.stall_after_bytes = 100000;
    tv.options.adbd.faults.keep_partial_uploads = true;
    return tv.Start();
  }

  std::vector<std::string> Environment() const {
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    return env;
  }

  std::unique_ptr<Running> StartInstall(const ReleaseSite& site, uint16_t port) {
    std::vector<std::string> argv = {ZENTUTV_CLI_PATH, "install",
                                     std::string(kTVHost) + ":" + std::to_string(port), "--edition",
                                     "lite"};
    for (const std::string& option : site.ResolveOptions()) argv.push_back(option);
    return std::make_unique<Running>(std::move(argv), Environment(), home_.path());
  }

  static std::vector<std::string> TemporaryFiles(const LanTV& tv) {
    std::vector<std::string> names;
    const fs::path folder = tv.Host("/data/local/tmp");
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempDir home_;
};

// Each signal during the stalled upload: the wait is cut off at once, the partial upload is
// removed over a fresh connection, and the command says so and exits with its own status.
TEST_F(InterruptCli, ASignalDuringAStalledUploadRemovesTheFileAndExitsWithItsStatus) {
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    const int signal = c.signal;
    const int status = c.status;
    SCOPED_TRACE(strsignal(signal));
    IN_PRIVATE_NET([&] {
      ReleaseSite site;
      ASSERT_TRUE(PublishBigLite(site));
      LanTV tv;
      ASSERT_TRUE(StartStallingTV(tv)) << tv.error;
      std::unique_ptr<Running> install = StartInstall(site, 5555);
      ASSERT_TRUE(install->started());
      ASSERT_TRUE(tv.Logged(tvsim::WireEntry::Kind::kFault, "stalling", std::chrono::seconds(60)))
          << install->err();
      ASSERT_FALSE(TemporaryFiles(tv).empty()) << "part of the upload is on the TV";
      const auto signalled = Clock::now();
      install->Signal(signal);
      EXPECT_EQ(install->WaitFor(std::chrono::seconds(30)), status) << install->err();
      const std::chrono::duration<double> took = Clock::now() - signalled;
      std::printf("%s: exit %d %.2f s after the signal\n", strsignal(signal), status, took.count());
      // the stalled wait alone would last 12 s; a few seconds, with room for a loaded machine
      EXPECT_LT(took, std::chrono::seconds(8));
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << "the partial upload left the TV";
      // After the stall the TV is asked for one thing only: the removal.
      bool stalled = false;
      size_t removals = 0;
      for (const tvsim::WireEntry& e : tv.simulator.wire_log().Snapshot()) {
        stalled |= e.kind == tvsim::WireEntry::Kind::kFault && e.text.find("stalling") == 0;
        if (!stalled || e.kind != tvsim::WireEntry::Kind::kReceived || e.command != kCommandOPEN) {
          continue;
        }
        EXPECT_TRUE(e.service.starts_with("shell:rm -f /data/local/tmp/")) << e.service;
        ++removals;
      }
      EXPECT_EQ(removals, 1u);
      EXPECT_EQ(install->out(), std::string(kInstallUploadFailed) + "\n");
      const std::string err = install->err();
      EXPECT_TRUE(err.ends_with(std::string(kInterrupted) + "\n")) << err;
      EXPECT_EQ(err.find("正在安装"), std::string::npos) << "no install after the signal: " << err;
    });
  }
}

// Where the clean-up itself has to wait (the TV takes no new connection), the first signal
// lets it run out and install says the removal was not confirmed; a second signal during
// that wait exits at once.
TEST_F(InterruptCli, ASecondSignalExitsAtOnceWhileTheCleanUpWaits) {
  for (bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "two signals" : "one signal");
    IN_PRIVATE_NET([&] {
      ReleaseSite site;
      ASSERT_TRUE(PublishBigLite(site));
      LanTV tv;
      ASSERT_TRUE(StartStallingTV(tv)) << tv.error;
      FirstConnectionOnly front;
      ASSERT_TRUE(front.Start(kTVHost, 6000, 5555));
      std::unique_ptr<Running> install = StartInstall(site, 6000);
      ASSERT_TRUE(tv.Logged(tvsim::WireEntry::Kind::kFault, "stalling", std::chrono::seconds(60)))
          << install->err();
      install->Signal(SIGINT);
      EXPECT_EQ(install->WaitFor(std::chrono::seconds(3)), -1)
          << "the clean-up's fresh connection waits for an answer (8 s)";
      if (!twice) {
        EXPECT_EQ(install->WaitFor(std::chrono::seconds(30)), 130) << install->err();
        EXPECT_EQ(install->out(),
                  std::string(kInstallUploadFailed) + "\n" + kRemovalUnconfirmed + "\n");
        return;
      }
      const auto second = Clock::now();
      install->Signal(SIGINT);
      EXPECT_EQ(install->WaitFor(std::chrono::seconds(30)), 130) << install->err();
      const std::chrono::duration<double> took = Clock::now() - second;
      std::printf("second signal: exit %.2f s after it\n", took.count());
      EXPECT_LT(took, std::chrono::seconds(3)) << "at once";
      const std::string err = install->err();
      EXPECT_TRUE(err.ends_with(std::string(kInterrupted) + "\n")) << err;
    });
  }
}

// Commands killed at random moments by two quick SIGTERMs (the second exits at once): the
// settings file and the keychain are each either as before or as written, never torn.
TEST_F(InterruptCli, StoresAreNeverHalfWrittenUnderSignals) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.android.profile = "api34";
    ASSERT_TRUE(tv.Start()) << tv.error;
    const std::string address = std::string(kTVHost) + ":5555";
    auto command_of = [&](int round) -> std::vector<std::string> {
      if (round % 2 == 1) return {ZENTUTV_CLI_PATH, "state", address};
      return {ZENTUTV_CLI_PATH, "link", "save",
              "http://192.168.1.20:8790/abcd" + std::to_string(1000 + round)};
    };
    // How long each command takes here (in a home of its own), so the signals land anywhere
    // in its run, its writes included, on a fast or a slow (sanitizer) build.
    int longest_ms = 0;
    {
      TempDir other;
      std::vector<std::string> env = HomeEnvironment(other.path());
      env.push_back("ZENTUTV_KEYCHAIN=files");
      for (int round : {0, 1}) {
        const auto start = Clock::now();
        RunProcess(command_of(round), env, other.path());
        longest_ms = std::max(
            longest_ms, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             Clock::now() - start)
                                             .count()));
      }
    }
    std::mt19937 random(7);
    // Up to twice as long: under load a command may take longer than it did alone.
    std::uniform_int_distribution<int> delay_ms(0, 2 * longest_ms);
    bool state_done = false;
    for (int round = 0; round < 24; ++round) {
      Running command(command_of(round), Environment(), home_.path());
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
      command.Signal(SIGTERM);
      command.Signal(SIGTERM);
      // Done, interrupted, or (-2) ended by the signal's default action before main took the
      // signals, when nothing was written yet.
      const int status = command.WaitFor(std::chrono::seconds(30));
      EXPECT_TRUE(status == 0 || status == 143 || status == -2)
          << "round " << round << ": " << status;
      state_done |= round % 2 == 1 && status == 0;
    }
    // A `state` that ran to its end kept the TV's factory home there.
    const fs::path settings = home_.path() / "config" / "zentutv" / "settings.json";
    if (state_done) {
      ASSERT_TRUE(fs::exists(settings));
    }
    if (fs::exists(settings)) {
      EXPECT_FALSE(json::parse(ReadText(settings), nullptr, false).is_discarded())
          << ReadText(settings);
    }
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(settings.parent_path(), ignored)) {
      EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
          << entry.path();
    }
    const ProcessResult shown =
        RunProcess({ZENTUTV_CLI_PATH, "link", "show"}, Environment(), home_.path());
    EXPECT_TRUE(shown.out.starts_with("http://192.168.1.20:8790/abcd") ||
                shown.out == "还没有保存电视设置链接。\n")
        << shown.out << shown.err;
    const ProcessResult state =
        RunProcess({ZENTUTV_CLI_PATH, "state", address}, Environment(), home_.path());
    EXPECT_EQ(state.exit_status, 0) << state.out << state.err;
    EXPECT_EQ(state.err.find("设置文件已损坏"), std::string::npos) << state.err;
  });
}

}  // namespace
}  // namespace zentutv
