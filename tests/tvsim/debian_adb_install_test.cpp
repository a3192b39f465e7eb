// Debian's adb, a real ADB host used as a black box, installs the lite stand-in onto the
// simulated TV by each road it takes for the features the TV's banner advertises; the
// assistant's own `zentutv packages` then reads the package back from the TV.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/tv_in_lan.h"
#include "tests/tvsim/child_process.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr char kServerPort[] = "15041";  // in the test's own network namespace
const std::string kSerial = std::string(kTVHost) + ":5555";

struct Road {
  std::vector<std::string> features;
  std::string service;  // how the OPEN that carries the APK starts; SIZE is the file's size
};

// Without features adb pushes the file and runs pm on it; with "cmd" it streams the APK into
// "cmd package install -S SIZE" over exec:, with "abb_exec" (as from Android 10) over abb_exec:.
const Road kRoads[] = {
    {{}, "shell:pm 'install' '/data/local/tmp/ZentuTV-4.2.1-lite.apk'"},
    {{"cmd"}, "exec:cmd package 'install' -S SIZE"},
    {{"cmd", "abb_exec"}, "abb_exec:package\0install\0-S\0SIZE"s},
};

fs::path StandIn(const std::string& name) {
  return fs::path(ZENTUTV_STANDINS_DIR) / name;
}

class DebianAdbHost {
 public:
  DebianAdbHost()
      : server_(tvsim_test::ChildProcess::Start({"adb", "-P", kServerPort, "nodaemon", "server"},
                                                Env(), home_.path() / "server.log")) {}
  bool started() const { return server_.has_value(); }
  const fs::path& home() const { return home_.path(); }

  tvsim_test::RunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"adb", "-P", kServerPort});
    return tvsim_test::RunProgram(args, Env(), 60s);
  }

  // `adb connect` exits 0 either way; get-state tells.
  bool Connect() {
    Run({"connect", kSerial});
    for (int i = 0; i < 100; ++i) {
      if (Run({"-s", kSerial, "get-state"}).output.starts_with("device")) return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }

 private:
  std::map<std::string, std::string> Env() const { return {{"HOME", home_.path().string()}}; }

  TempDir home_;
  std::optional<tvsim_test::ChildProcess> server_;
};

// The lite package as `zentutv packages --json` reports it.
nlohmann::json ReadLitePackage(const fs::path& home) {
  const ProcessResult result =
      RunProcess({ZENTUTV_CLI_PATH, "packages", kSerial, "--json"},
                 {"HOME=" + home.string(), "ZENTUTV_KEYCHAIN=files", "PATH=/usr/bin:/bin"}, home);
  const nlohmann::json read = nlohmann::json::parse(result.out, nullptr, false);
  if (!read.is_object() || !read["packages"].is_array()) return result.out + result.err;
  for (const nlohmann::json& package : read["packages"]) {
    if (package.value("package", "") == "app.zentutv.launcher.lite") return package;
  }
  return read;
}

std::vector<std::string> SessionFolders(const LanTV& tv) {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(tv.Host("/data/app"))) {
    if (entry.path().filename().string().starts_with("vmdl")) left.push_back(entry.path());
  }
  return left;
}

TEST(DebianAdbInstall, EveryRoadInstallsThroughTheTVsPackageManager) {
  const fs::path apk = StandIn("ZentuTV-4.2.1-lite.apk");
  const std::string digest = RunProcess({"/usr/bin/sha256sum", apk.string()}, {}, "/tmp").out;
  const std::string size = std::to_string(fs::file_size(apk));
  IN_PRIVATE_NET([&] {
    DebianAdbHost adb;
    ASSERT_TRUE(adb.started());
    for (const Road& road : kRoads) {
      SCOPED_TRACE(road.service);
      LanTV tv;
      tv.options.adbd.features = road.features;
      ASSERT_TRUE(tv.Start()) << tv.error;
      ASSERT_TRUE(adb.Connect());

      const tvsim_test::RunResult install = adb.Run({"-s", kSerial, "install", apk.string()});
      EXPECT_EQ(install.status, 0) << install.output;
      EXPECT_NE(install.output.find("Success"), std::string::npos) << install.output;
      std::string service = road.service;
      if (const size_t at = service.find("SIZE"); at != std::string::npos) {
        service.replace(at, 4, size);
      }
      const auto log = tv.simulator.wire_log().Snapshot();
      EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const tvsim::WireEntry& e) {
        return e.kind == tvsim::WireEntry::Kind::kReceived && e.service.starts_with(service);
      })) << "adb took another road";

      const nlohmann::json lite = ReadLitePackage(adb.home());
      EXPECT_EQ(lite.value("versionCode", 0), 190) << lite.dump();
      EXPECT_EQ(lite.value("version", ""), "4.2.1") << lite.dump();
      EXPECT_EQ(lite.value("sha256", ""), digest.substr(0, 64)) << lite.dump();

      // pm's own refusal reaches adb over the same road, and the install stays. (adb's exit
      // status says nothing here: after a push it is 0 whatever pm printed.)
      const tvsim_test::RunResult older =
          adb.Run({"-s", kSerial, "install", StandIn("ZentuTV-4.2-lite.apk").string()});
      EXPECT_NE(older.output.find("INSTALL_FAILED_VERSION_DOWNGRADE"), std::string::npos)
          << older.output;
      EXPECT_EQ(ReadLitePackage(adb.home()).value("versionCode", 0), 190);

      EXPECT_EQ(SessionFolders(tv), std::vector<std::string>{}) << "a staged APK was left";
      EXPECT_TRUE(fs::is_empty(tv.Host("/data/local/tmp"))) << "an uploaded APK was left";
      adb.Run({"disconnect", kSerial});
    }
  });
}

}  // namespace
}  // namespace zentutv
