// `zentutv apk` as a new user runs it: a fresh home, and no network at all around the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_archive.h"

namespace zentutv {
namespace {

namespace fs = std::filesystem;

constexpr char kUnreadable[] = "无法读取完整的 APK。请选择大小在 32 MB 以内的 ZentuTV 安装包。";
constexpr char kUnknown[] =
    "此文件的 SHA-256 无法与已知正式版或当前官方清单匹配。请从官网或 GitHub 下载 ZentuTV 正式包。";

// GoogleTest builds a new fixture for each test, hence a new home. Input files stand apart from
// the home and from the folder handed to RunProcess.
class APKCommand : public testing::Test {
 protected:
  // Runs the command with no network namespace of its own but an empty one.
  ProcessResult RunOffline(std::vector<std::string> args) {
    // `unshare -n` starts the program in a new network namespace with no route out, so an answer
    // cannot have come from a server. The machine must let the test create namespaces, or unshare
    // fails before zentutv starts.
    std::vector<std::string> argv = {"/usr/bin/unshare", "-n", ZENTUTV_CLI_PATH, "apk"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, HomeEnvironment(home_.path()), scratch_.path());
  }

  fs::path Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = files_.path() / name;
    // The temporary stream closes at the end of the statement, so the file is written out before a
    // command reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The digest as an independent tool prints it.
  std::string Sha256Sum(const fs::path& path) {
    const ProcessResult result =
        RunProcess({"/usr/bin/sha256sum", path.string()}, {}, scratch_.path());
    // The line starts with the 64 hex digits, followed by the file name.
    return result.out.substr(0, 64);
  }

  static nlohmann::json Parse(const std::string& text) {
    // With exceptions off, bad JSON gives a discarded value, so callers assert is_object() before
    // they look up keys.
    return nlohmann::json::parse(text, nullptr, false);
  }

  TempDir home_;
  TempDir files_;
  TempDir scratch_;
};

TEST_F(APKCommand, KnowsACopyOfAPublishedLiteAPKWithoutNetwork) {
  const fs::path copy = files_.path() / "picked.apk";
  // The name picked.apk says nothing of edition or version, so those must come from the content.
  ASSERT_TRUE(fs::copy_file(fs::path(ZENTUTV_STANDINS_DIR) / "ZentuTV-3.1-lite.apk", copy));

  const ProcessResult text = RunOffline({copy.string(), "--offline"});
  EXPECT_EQ(text.exit_status, 0) << text.err;
  // The newline in each string stops a longer value from matching, such as 490 for 49.
  for (const char* line : {"edition: 2\n", "version: 3.1\n", "versionCode: 49\n",
                           "minimumSDK: 14\n", "source: 本地 APK\n"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << "missing " << line << " in\n" << text.out;
  }

  const ProcessResult json = RunOffline({copy.string(), "--offline", "--json"});
  EXPECT_EQ(json.exit_status, 0) << json.err;
  const nlohmann::json object = Parse(json.out);
  ASSERT_TRUE(object.is_object()) << json.out;
  const std::string digest = Sha256Sum(copy);
  // The whole object is compared, so an added or missing key fails too. The URL list is expected
  // as an empty array, not null.
  const nlohmann::json expected_package = {{"edition", 2},
                                           {"version", "3.1"},
                                           {"versionCode", 49},
                                           {"minimumSDK", 14},
                                           {"source", "本地 APK"},
                                           {"sha256", digest},
                                           {"downloadURLs", nlohmann::json::array()},
                                           {"architectures", {"arm64-v8a", "armeabi-v7a"}}};
  EXPECT_EQ(object["package"], expected_package)
      << "the published record's identity, the file's ABIs";
  EXPECT_TRUE(object["message"].is_null());
  EXPECT_EQ(object["sha256"], digest);
}

TEST_F(APKCommand, TellsAnIntactUnknownArchiveFromABrokenFile) {
  const Bytes unknown =
      BuildZip({{"AndroidManifest.xml"}, {"lib/x86/libq.so"}, {"lib/arm64-v8a/libq.so"}}).bytes;
  // One byte less cuts into the end record, yet leaves enough bytes for a digest.
  Bytes truncated = unknown;
  truncated.pop_back();
  struct Case {
    const char* what;
    fs::path file;
    std::string message;
    // False where no digest is reported: fewer than 4 bytes, a name not ending in .apk, or no
    // file.
    bool digested;
    nlohmann::json architectures;
  };
  // x86 is stored first in the archive but arm64-v8a is expected first, as the list is sorted.
  const Case cases[] = {
      {"intact but unpublished",
       Write("unknown.apk", unknown),
       kUnknown,
       true,
       {"arm64-v8a", "x86"}},
      {"archive cut short", Write("cut.apk", truncated), kUnreadable, true, nullptr},
      {"too short to digest", Write("tiny.apk", Bytes{'P', 'K', 3}), kUnreadable, false, nullptr},
      {"no .apk name", Write("unknown.apk.zip", unknown), kUnreadable, false, nullptr},
      {"missing file", files_.path() / "missing.apk", kUnreadable, false, nullptr},
  };
  for (const Case& c : cases) {
    const ProcessResult text = RunOffline({c.file.string(), "--offline"});
    EXPECT_EQ(text.exit_status, 1) << c.what;
    EXPECT_EQ(text.out, c.message + "\n") << c.what;

    const ProcessResult json = RunOffline({c.file.string(), "--offline", "--json"});
    EXPECT_EQ(json.exit_status, 1) << c.what;
    const nlohmann::json object = Parse(json.out);
    ASSERT_TRUE(object.is_object()) << c.what << ": " << json.out;
    EXPECT_EQ(object["message"], c.message) << c.what;
    EXPECT_TRUE(object["package"].is_null()) << c.what;
    // Sha256Sum runs only where a digest is due, so it is not asked about the missing file.
    EXPECT_EQ(object["sha256"], c.digested ? nlohmann::json(Sha256Sum(c.file)) : nullptr) << c.what;
    EXPECT_EQ(object["architectures"], c.architectures) << c.what;
  }
}

TEST_F(APKCommand, RequiresAFile) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--offline"}}) {
    // Status 2 marks a wrong command line, against 1 for a file that was refused; --offline alone
    // is not taken as the file.
    const ProcessResult result = RunOffline(args);
    EXPECT_EQ(result.exit_status, 2) << args.size();
    EXPECT_TRUE(result.out.empty()) << "usage errors print nothing on stdout: " << result.out;
  }
}

}  // namespace
}  // namespace zentutv
