// `zentutv push` as a user runs it: the file arrives whole, its digest comes back from the TV,
// and no temporary file stays on the TV, whatever the link does along the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "install/apk_digest.h"
#include "platform/matches.h"
#include "platform/random.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

// Runs the command line tool as a child process against a simulated TV in a private network, then
// judges it by exit status, output and what is left in the TV's temporary folder. A test starts
// the TV, writes a random local file and pushes it, in that order or with the file first, but
// always with both before the push. Faults are set in the TV's options before it starts. The file
// and the tool's home share one temporary folder per test, so repeated pushes within a test run
// from the same home.
constexpr char kPathPattern[] = "\\A/data/local/tmp/zentutv-install-[0-9a-f]{16}\\.apk\\z";
// Expected for a refused upload as well as a stalled one.
constexpr char kUploadFailed[] = "电视未完成接收 APK，请保持电视开机后重试。";

class PushCli : public ::testing::Test {
 protected:
  // A random local file of `size` bytes; returns its SHA-256.
  std::string WriteLocal(size_t size) {
    Bytes bytes(size);
    EXPECT_TRUE(RandomBytes(bytes));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any push reads the file.
    std::ofstream(local_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    // Content without a digest gives an empty string here; the test that uses such a file ignores
    // the result.
    return InstallAPKSHA256(bytes).value_or("");
  }

  // Returns after the tool has ended, so callers can inspect the TV's folder right away. Extra
  // options follow the file name.
  ProcessResult Push(uint16_t port, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {ZENTUTV_CLI_PATH, "push",
                                     std::string(kTVHost) + ":" + std::to_string(port),
                                     local_.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    return RunProcess(std::move(args), std::move(env), home_.path());
  }

  // What the TV holds in its temporary folder, as its state dump would list it.
  static std::vector<std::string> TemporaryFiles(const LanTV& tv) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no entries instead of an
    // exception, and so counts as empty.
    for (const auto& entry :
         std::filesystem::directory_iterator(tv.Host("/data/local/tmp"), error)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempDir home_;
  // Must stay below home_: members are initialised in declaration order, and this one reads its
  // path.
  std::filesystem::path local_ = home_.path() / "upload.bin";
};

// Only text ended by a line break counts: "a\nb" gives just "a". A last line printed without its
// break would therefore fail the line count.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST_F(PushCli, FileOfOddSizeArrivesWholeAndIsRemovedAfterwards) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    // ADB's sync protocol limits a data chunk to 64 KiB, so this size needs at least two.
    const std::string digest = WriteLocal(100'003);
    ProcessResult result = Push(5555);
    ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // Standard output holds just the path and the digest, which keeps it usable by scripts;
    // progress goes to standard error.
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_TRUE(Matches(lines[0], kPathPattern)) << lines[0];
    EXPECT_EQ(lines[1], digest) << "the TV's digest is the local file's";
    EXPECT_NE(result.err.find("正在把 APK 传到电视 · 100%"), std::string::npos) << result.err;
    EXPECT_TRUE(TemporaryFiles(tv).empty());
  });
}

TEST_F(PushCli, JsonReportsPathSizeDigestAndRemoval) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    // Four bytes are accepted and three are refused in the next test, which pins the lower limit.
    const std::string digest = WriteLocal(4);
    ProcessResult result = Push(5555, {"--json"});
    ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
    // With exceptions off, bad JSON becomes a discarded value that the next check reports.
    const nlohmann::json parsed = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << result.out;
    EXPECT_TRUE(parsed["message"].is_null());
    EXPECT_TRUE(Matches(parsed["path"].get<std::string>(), kPathPattern));
    EXPECT_EQ(parsed["bytes"], 4);
    EXPECT_EQ(parsed["sha256"], digest);
    EXPECT_EQ(parsed["removed"], true);
    EXPECT_TRUE(parsed["uploadSeconds"].is_number());
    // Pins the exact set of keys: a new field fails here until the test is extended.
    EXPECT_EQ(parsed.size(), 6u);
  });
}

TEST_F(PushCli, FilesWithoutADigestAreRefusedBeforeAnyConnection) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    WriteLocal(3);
    ProcessResult result = Push(5555, {"--json"});
    EXPECT_EQ(result.exit_status, 1);
    // Compares the whole object, so size, digest and upload time must be absent, not null.
    EXPECT_EQ(nlohmann::json::parse(result.out, nullptr, false),
              (nlohmann::json{
                  {"message", "无法读取完整的 APK。请选择大小在 32 MB 以内的 ZentuTV 安装包。"},
                  {"path", nullptr},
                  {"removed", false}}));
    // CNXN opens an ADB session, so zero of them means that the refusal came before any session.
    EXPECT_EQ(tv.ReceivedAnywhere(kCommandCNXN), 0u);
  });
}

TEST_F(PushCli, RefusedUploadLeavesNoFileAndSaysSo) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.adbd.faults.fail_sync_send = true;
    ASSERT_TRUE(tv.Start()) << tv.error;
    WriteLocal(70'000);
    ProcessResult result = Push(5555, {"--json"});
    EXPECT_EQ(result.exit_status, 1) << result.err;
    const nlohmann::json parsed = nlohmann::json::parse(result.out, nullptr, false);
    EXPECT_EQ(parsed["message"], kUploadFailed) << result.out;
    // The tool reports the cleanup separately from the upload: the push fails, yet removal
    // succeeds.
    EXPECT_EQ(parsed["removed"], true);
    EXPECT_TRUE(TemporaryFiles(tv).empty());
  });
}

TEST_F(PushCli, UploadThatStallsForGoodLeavesNoFile) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    // Half of the 100,000 bytes get through, so the stall hits in the middle of the file.
    tv.options.adbd.faults.stall_after_bytes = 50'000;
    ASSERT_TRUE(tv.Start()) << tv.error;
    WriteLocal(100'000);
    ProcessResult result = Push(5555);
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_EQ(result.out, std::string(kUploadFailed) + "\n");
    EXPECT_TRUE(TemporaryFiles(tv).empty());
  });
}

// The connection closes after each possible number of messages from the TV, through a whole
// push; those closing after the file is complete leave cleaning to a fresh connection.
TEST_F(PushCli, ConnectionClosedAtAnyPointLeavesNoFile) {
  IN_PRIVATE_NET([&] {
    WriteLocal(40'000);
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    ASSERT_EQ(Push(5555).exit_status, 0) << "a first push approves the key";
    // The undisturbed push serves as the measure: the TV's messages on its first connection set
    // how many closing points the loop tries.
    auto entries = tv.simulator.wire_log().Snapshot();
    const auto sent = std::count_if(entries.begin(), entries.end(), [](const auto& e) {
      return e.kind == tvsim::WireEntry::Kind::kSent && e.connection == 1;
    });
    // Without this, a count of zero would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_GT(sent, 10);
    for (uint32_t n = 1; n <= static_cast<uint32_t>(sent); ++n) {
      // The TV is stopped before its options change, and each restart applies the next closing
      // point.
      tv.simulator.Stop();
      tv.options.adbd.faults.close_after_messages = n;
      ASSERT_TRUE(tv.Start()) << tv.error;
      ProcessResult result = Push(5555);
      // Both outcomes are allowed, since a late close may come after the file is complete; a crash
      // or any other status still fails. The empty folder is required either way.
      EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 1)
          << "closed after " << n << ": exit " << result.exit_status << " " << result.err;
      EXPECT_TRUE(TemporaryFiles(tv).empty()) << "closed after " << n << ": " << result.out;
    }
  });
}

}  // namespace
}  // namespace zentutv
