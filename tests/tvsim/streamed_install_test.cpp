// "cmd package install -S SIZE" fed from the stream, as ADB hosts open it over exec: and
// abb_exec:, seen from a frame-level host.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tvsim/raw_host.h"
#include "tests/tvsim/test_tv.h"
#include "tools/tvsim/android/fixture_apk.h"

namespace tvsim_test {
namespace {

using namespace std::string_literals;
using zentutv::Bytes;
using zentutv::ByteSpan;

class StreamedInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    tv_.options.adbd.require_auth = false;
    ASSERT_TRUE(tv_.Start()) << tv_.error;
    host_ = RawHost::Connect(tv_.port);
    ASSERT_TRUE(host_ && host_->ConnectWithoutAuth(0x01000001, 1 << 20));
  }

  static Bytes APK(const std::string& package) {
    tvsim::FixtureAPK apk;
    apk.manifest.package = package;
    apk.filler_bytes = 200000;
    return tvsim::BuildFixtureAPK(apk);
  }

  // Opens `service` and writes `bytes` cut at `cuts`; the TV's remote id, or 0.
  uint32_t OpenAndWrite(const std::string& service, ByteSpan bytes, std::vector<size_t> cuts) {
    std::optional<Frame> opened = host_->Open(service);
    if (!opened || opened->command != kOKAY) return 0;
    cuts.push_back(bytes.size());
    size_t at = 0;
    for (size_t cut : cuts) {
      if (!host_->Write(opened->arg0, bytes.subspan(at, cut - at))) return 0;
      at = cut;
    }
    return opened->arg0;
  }

  std::string Shell(const std::string& command) {
    std::string error;
    return tv_.simulator.device()
        .RunCommand(command, std::chrono::seconds(10), &error)
        .value_or(error);
  }

  std::vector<std::string> StagedFolders() const {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(tv_.Host("/data/app"))) {
      if (entry.path().filename().string().starts_with("vmdl")) left.push_back(entry.path());
    }
    return left;
  }

  TestTV tv_;
  std::optional<RawHost> host_;
};

TEST_F(StreamedInstall, TheAPKMayComeInAnyCutsAndWhatFollowsItIsNoPartOfIt) {
  struct Case {
    std::string package;
    std::string service;  // SIZE stands for the APK's size
  };
  const Case cases[] = {
      {"org.example.exec", "exec:cmd package 'install' -r -S SIZE"},
      {"org.example.abb", "abb_exec:package\0install\0-S\0SIZE\0-r"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    Bytes apk = APK(c.package);
    std::string service = c.service;
    service.replace(service.find("SIZE"), 4, std::to_string(apk.size()));
    const size_t size = apk.size();
    apk.insert(apk.end(), 16, 'x');  // after the APK: not read into it
    const uint32_t remote = OpenAndWrite(service, apk, {1, 4094, size / 2});
    ASSERT_NE(remote, 0u);
    EXPECT_EQ(host_->ReadUntilClose(remote), "Success\n");
    EXPECT_NE(Shell("pm list packages " + c.package).find("package:" + c.package),
              std::string::npos);
  }
  EXPECT_EQ(StagedFolders(), std::vector<std::string>{});
}

TEST_F(StreamedInstall, AStreamCutShortInstallsNothingAndLeavesNothingStaged) {
  const Bytes apk = APK("org.example.cut");
  const std::string service = "exec:cmd package 'install' -S " + std::to_string(apk.size());
  const uint32_t remote = OpenAndWrite(service, ByteSpan(apk).first(apk.size() / 2), {});
  ASSERT_NE(remote, 0u);
  EXPECT_EQ(StagedFolders().size(), 1u) << "the half that came is staged";
  ASSERT_TRUE(host_->Send(kCLSE, host_->local_id(), remote));
  std::optional<Frame> closed = host_->Receive();
  ASSERT_TRUE(closed && closed->command == kCLSE);
  EXPECT_EQ(StagedFolders(), std::vector<std::string>{});
  EXPECT_EQ(Shell("pm list packages org.example.cut"), "");
}

TEST_F(StreamedInstall, OtherCommandsRunInTheShell) {
  const std::pair<std::string, std::string> cases[] = {
      {"exec:echo $((6 * 7))", "42\n"},  // exec: is a shell command line
      {"abb_exec:package\0list\0packages\0android"s, "package:android\n"},
  };
  for (const auto& [service, expected] : cases) {
    SCOPED_TRACE(service);
    std::optional<Frame> opened = host_->Open(service);
    ASSERT_TRUE(opened && opened->command == kOKAY);
    const std::optional<std::string> output = host_->ReadUntilClose(opened->arg0);
    ASSERT_TRUE(output);
    EXPECT_NE(output->find(expected), std::string::npos) << *output;
  }
}

}  // namespace
}  // namespace tvsim_test
