// Debian's adb, a real ADB host used as a black box, against zentutv-tvsim inside the test
// LAN: the program runs as the phone (192.168.77.1) and starts the TV at 192.168.77.2 in the
// TV's namespace. CTest runs it through scripts/test-lan.sh.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/bytes.h"
#include "platform/random.h"
#include "tests/support/temp_dir.h"
#include "tests/tvsim/child_process.h"
#include "tests/tvsim/file_util.h"

namespace tvsim_test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kServerPort = "15037";

std::string FirstWord(const char* text) {
  const std::string value = text ? text : "";
  return value.substr(0, value.find(' '));
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

std::string Sha256Hex(const std::string& bytes) {
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), digest);
  return zentutv::HexEncode(digest);
}

// The phone's side: an adb server of its own (HOME in a temporary folder, a private port),
// and the simulated TV in its namespace. Shared by the tests of this program, which run in
// one process; each test brings the TV to the state it needs.
class DebianAdb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new zentutv::TempDir();
    server_ = new std::optional<ChildProcess>();
    std::optional<ChildProcess> server = ChildProcess::Start(
        {"adb", "-P", kServerPort, "nodaemon", "server"}, Env(), home_->path() / "server.log");
    if (server) server_->emplace(std::move(*server));
  }
  static void TearDownTestSuite() {
    tv_.reset();
    delete server_;
    delete home_;
  }

  void SetUp() override {
    ASSERT_NE(std::getenv("ZENTUTV_LAN_TV_NS"), nullptr)
        << "run this program through scripts/test-lan.sh";
    ASSERT_TRUE(server_->has_value());
  }

  static std::map<std::string, std::string> Env() { return {{"HOME", home_->path().string()}}; }
  static std::string Serial() { return FirstWord(std::getenv("ZENTUTV_LAN_TV_ADDRS")) + ":5555"; }
  static std::filesystem::path State() { return home_->path() / "tv-state"; }
  static std::filesystem::path TVLog() { return home_->path() / "tv.log"; }

  static RunResult Adb(std::vector<std::string> args, std::chrono::milliseconds limit = 60s) {
    args.insert(args.begin(), {"adb", "-P", kServerPort});
    return RunProgram(args, Env(), limit);
  }

  // (Re)starts the TV in its namespace with the given approval; waits until it listens.
  static bool StartTV(const std::string& approval) {
    tv_.reset();
    Adb({"disconnect", Serial()}, 10s);
    std::optional<ChildProcess> tv = ChildProcess::Start(
        {"ip", "netns", "exec", FirstWord(std::getenv("ZENTUTV_LAN_TV_NS")), ZENTUTV_TVSIM,
         "--listen", Serial(), "--state", State().string(), "--approve", approval, "-v"},
        {}, TVLog());
    if (!tv) return false;
    tv_.emplace(std::move(*tv));
    for (int i = 0; i < 500; ++i) {
      if (ReadFile(TVLog()).value_or("").find("listening on") != std::string::npos) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  // `adb connect`, then get-state until "device" or the time is up (connect itself exits 0
  // either way).
  static bool ConnectAndWaitForDevice(std::chrono::seconds limit) {
    Adb({"connect", Serial()}, 30s);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (Trimmed(Adb({"-s", Serial(), "get-state"}, 10s).output) == "device") return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }

  // A TV that knows the adb server's key, connected.
  static bool ConnectedTV() {
    if (tv_ && Trimmed(Adb({"-s", Serial(), "get-state"}, 10s).output) == "device") return true;
    return StartTV("auto") && ConnectAndWaitForDevice(30s);
  }

  static std::string Shell(const std::string& command) {
    return Trimmed(Adb({"-s", Serial(), "shell", command}).output);
  }

  static inline zentutv::TempDir* home_ = nullptr;
  static inline std::optional<ChildProcess>* server_ = nullptr;
  static inline std::optional<ChildProcess> tv_;
};

TEST_F(DebianAdb, TheFirstConnectWaitsForTheOwnerAndTheKeyIsRememberedAfterwards) {
  ASSERT_TRUE(StartTV("after=1500"));
  EXPECT_TRUE(ConnectAndWaitForDevice(30s)) << ReadFile(TVLog()).value_or("");
  const std::string log = ReadFile(TVLog()).value_or("");
  EXPECT_NE(log.find("owner prompt: Allow USB debugging?"), std::string::npos) << log;
  EXPECT_NE(log.find("key remembered"), std::string::npos) << log;

  // A restarted TV whose owner would never answer lets the same host in by its signature.
  ASSERT_TRUE(StartTV("never"));
  EXPECT_TRUE(ConnectAndWaitForDevice(20s)) << ReadFile(TVLog()).value_or("");
  const std::string second = ReadFile(TVLog()).value_or("");
  EXPECT_NE(second.find("signature accepted"), std::string::npos) << second;
  EXPECT_EQ(second.find("owner prompt"), std::string::npos) << second;
}

TEST_F(DebianAdb, ShellCommandsPrintWhatAndroidWould) {
  ASSERT_TRUE(ConnectedTV()) << ReadFile(TVLog()).value_or("");
  EXPECT_EQ(Shell("getprop ro.build.version.sdk"), "34");
  EXPECT_EQ(Shell("false; echo $?"), "1");
}

TEST_F(DebianAdb, PushAndPullOfFiveMebibytesKeepEveryByte) {
  ASSERT_TRUE(ConnectedTV()) << ReadFile(TVLog()).value_or("");
  std::string contents(5 * 1024 * 1024, '\0');
  ASSERT_TRUE(zentutv::RandomBytes({reinterpret_cast<uint8_t*>(contents.data()), contents.size()}));
  const std::filesystem::path sent = home_->path() / "sent.bin";
  const std::filesystem::path back = home_->path() / "back.bin";
  ASSERT_TRUE(WriteFile(sent, contents));

  const RunResult push = Adb({"-s", Serial(), "push", sent.string(), "/data/local/tmp/big.bin"});
  ASSERT_EQ(push.status, 0) << push.output;
  EXPECT_EQ(ReadFile(State() / "root/data/local/tmp/big.bin"), contents);

  const RunResult pull = Adb({"-s", Serial(), "pull", "/data/local/tmp/big.bin", back.string()});
  ASSERT_EQ(pull.status, 0) << pull.output;
  EXPECT_EQ(ReadFile(back), contents);

  EXPECT_EQ(FirstWord(Shell("sha256sum /data/local/tmp/big.bin").c_str()), Sha256Hex(contents));
}

}  // namespace
}  // namespace tvsim_test
