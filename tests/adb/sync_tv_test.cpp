// Uploads and digests against the simulated TV's sync service and shell.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>

#include "adb/remote_digest.h"
#include "adb/stream.h"
#include "adb/sync_upload.h"
#include "install/apk_digest.h"
#include "platform/random.h"
#include "tests/tv/phone.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

using Strings = std::vector<std::string>;
using Kind = tvsim::WireEntry::Kind;

// Runs `body` on an authorized link to `tv`, which is started first.
void OnLink(LanTV& tv, const std::function<void(TVLink&)>& body) {
  ASSERT_TRUE(tv.Start()) << tv.error;
  Phone phone;
  Reported result =
      phone.Run(kTVHost, 5555, [&](TVLink& link, const Progress&, OperationOutcome& outcome) {
        body(link);
        outcome.ok = true;
      });
  ASSERT_TRUE(result.outcome && result.outcome->ok);
}

Bytes RandomFile(size_t size) {
  Bytes bytes(size);
  EXPECT_TRUE(RandomBytes(bytes));
  return bytes;
}

Bytes ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutOnTV(const LanTV& tv, const std::string& tv_path, const Bytes& bytes) {
  const std::filesystem::path host = tv.Host(tv_path);
  std::filesystem::create_directories(host.parent_path());
  std::ofstream(host, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string Percent(int percent) {
  return "正在把 APK 传到电视 · " + std::to_string(percent) + "%";
}

// Payload sizes of the "WRTE"s the TV received (or sent).
std::vector<uint32_t> Writes(const LanTV& tv, Kind kind = Kind::kReceived) {
  std::vector<uint32_t> sizes;
  for (const tvsim::WireEntry& e : tv.simulator.wire_log().Snapshot()) {
    if (e.kind == kind && e.command == kCommandWRTE) sizes.push_back(e.data_length);
  }
  return sizes;
}

struct Upload {
  bool stored = false;
  Strings progress;
};

Upload UploadTo(TVLink& link, const Bytes& bytes, const std::string& path) {
  Upload upload;
  upload.stored = UploadAPK(link, bytes, path,
                            [&](const std::string& text) { upload.progress.push_back(text); });
  return upload;
}

constexpr char kPath[] = "/data/local/tmp/zentutv-install-0011223344556677.apk";

TEST(RemotePath, PatternAndNewEachCall) {
  const std::regex pattern("/data/local/tmp/zentutv-install-[0-9a-f]{16}\\.apk");
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::optional<std::string> path = CreateRemotePath();
    ASSERT_TRUE(path);
    EXPECT_TRUE(std::regex_match(*path, pattern)) << *path;
    seen.insert(*path);
  }
  EXPECT_EQ(seen.size(), 20u);
}

TEST(Upload, ChunksOf32768ProgressOnlyForTakenChunksAndTheStoredFile) {
  const Bytes file = RandomFile(100000);
  IN_PRIVATE_NET([&] {
    LanTV tv;
    OnLink(tv, [&](TVLink& link) {
      const Upload upload = UploadTo(link, file, kPath);
      EXPECT_TRUE(upload.stored);
      EXPECT_EQ(upload.progress, (Strings{Percent(32), Percent(65), Percent(98), Percent(100)}));
      const Upload small = UploadTo(link, Bytes(1000, 'a'), "/data/local/tmp/small.apk");
      EXPECT_TRUE(small.stored);
      EXPECT_EQ(small.progress, (Strings{Percent(100)})) << "one chunk reports only 100%";
    });
    EXPECT_EQ(ReadHostFile(tv.Host(kPath)), file);
    const uint32_t send = 8 + static_cast<uint32_t>(std::string(kPath).size() + 6);
    std::vector<uint32_t> first = Writes(tv);
    first.resize(6);
    EXPECT_EQ(first, (std::vector<uint32_t>{send, 8 + 32768, 8 + 32768, 8 + 32768, 8 + 1696, 8}))
        << "SEND, DATA 32768 x 3 + 1696, DONE";
    EXPECT_EQ(tv.Received(1, kCommandCLSE), 2u) << "each upload closes its stream";
  });
}

TEST(Upload, FailedLastWriteNeverShows100Percent) {
  const Bytes file = RandomFile(100000);
  size_t sent_through_last_ack = 0;
  IN_PRIVATE_NET([&] {
    LanTV tv;
    OnLink(tv, [&](TVLink& link) { EXPECT_TRUE(UploadTo(link, file, kPath).stored); });
    // Messages the TV sent up to and including its "OKAY" for the last chunk.
    bool last_chunk_seen = false;
    for (const tvsim::WireEntry& e : tv.simulator.wire_log().Snapshot()) {
      if (e.kind == Kind::kSent) ++sent_through_last_ack;
      if (e.kind == Kind::kReceived && e.command == kCommandWRTE && e.data_length == 8 + 1696) {
        last_chunk_seen = true;
      }
      if (last_chunk_seen && e.kind == Kind::kSent) break;
    }
    ASSERT_TRUE(last_chunk_seen);
  });
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.adbd.faults.close_after_messages = static_cast<uint32_t>(sent_through_last_ack - 1);
    OnLink(tv, [&](TVLink& link) {
      const Upload upload = UploadTo(link, file, kPath);
      EXPECT_FALSE(upload.stored);
      EXPECT_EQ(upload.progress, (Strings{Percent(32), Percent(65), Percent(98)}))
          << "the TV closed before acknowledging the last chunk";
    });
  });
}

TEST(Upload, FailAnswerGivesFalseAfterClose) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    tv.options.adbd.faults.fail_sync_send = true;
    OnLink(tv, [&](TVLink& link) { EXPECT_FALSE(UploadTo(link, RandomFile(5000), kPath).stored); });
    EXPECT_TRUE(tv.AwaitReceived(kCommandCLSE, 1));
    EXPECT_EQ(tv.Received(1, kCommandCLSE), 1u) << "the stream is closed after a \"FAIL\"";
  });
}

TEST(Upload, SplitAnswersAndSmallPayloadsAreCollected) {
  const Bytes file = RandomFile(70001);
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.adbd.faults.recut_sync = true;
    OnLink(tv, [&](TVLink& link) { EXPECT_TRUE(UploadTo(link, file, kPath).stored); });
    EXPECT_EQ(ReadHostFile(tv.Host(kPath)), file);
    EXPECT_EQ(Writes(tv, Kind::kSent), (std::vector<uint32_t>{3, 5})) << "\"OKAY\" cut 3 + 5";
  });
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.adbd.max_payload = 4096;
    OnLink(tv, [&](TVLink& link) {
      EXPECT_EQ(link.maxPayload, 4096u);
      EXPECT_TRUE(UploadTo(link, file, kPath).stored);
    });
    EXPECT_EQ(ReadHostFile(tv.Host(kPath)), file);
    for (uint32_t size : Writes(tv)) EXPECT_LE(size, 4096u);
  });
}

constexpr char kAPK[] = "/data/app/app.zentutv.launcher-1/base.apk";

TEST(Digests, ToolLinesOnTheTVAndRefusedPathsRunNothing) {
  const Bytes file = RandomFile(12345);
  IN_PRIVATE_NET([&] {
    LanTV tv;
    OnLink(tv, [&](TVLink& link) {
      PutOnTV(tv, kAPK, file);
      EXPECT_EQ(ReadGuardAPKDigest(link, kAPK), InstallAPKSHA256(file));
      EXPECT_EQ(InstallDigest(link, kAPK), InstallAPKSHA256(file));
      EXPECT_FALSE(ReadGuardAPKDigest(link, "/data/app/missing.apk"));
      const uint32_t opened = link.lastLocalId;
      for (const std::string path :
           {std::string("data/app/base.apk"), std::string("/data/a'b"), std::string("/data/a\nb"),
            std::string("/data/a\rb"), std::string("/data/a\0b", 9)}) {
        EXPECT_FALSE(ReadGuardAPKDigest(link, path));
        EXPECT_FALSE(InstallDigest(link, path));
      }
      EXPECT_EQ(link.lastLocalId, opened) << "a refused path opens no stream at all";
    });
  });
}

TEST(Digests, ToyboxAnswersWhenSha256sumIsMissing) {
  const Bytes file = RandomFile(4);
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.android.no_sha256sum = true;
    OnLink(tv, [&](TVLink& link) {
      PutOnTV(tv, kAPK, file);
      EXPECT_EQ(ReadGuardAPKDigest(link, kAPK), InstallAPKSHA256(file));
      EXPECT_EQ(link.lastLocalId, 2u) << "sha256sum failed, then toybox answered";
    });
  });
}

// API 25 has no digest tool: the file is pulled, however the TV cuts its replies.
TEST(Digests, WithoutAToolTheFileIsPulled) {
  const Bytes file = RandomFile(200001);
  for (bool recut : {false, true}) {
    SCOPED_TRACE(recut ? "recut" : "whole");
    IN_PRIVATE_NET([&] {
      LanTV tv;
      tv.options.android.profile = "api25";
      tv.options.adbd.faults.recut_sync = recut;
      OnLink(tv, [&](TVLink& link) {
        PutOnTV(tv, kAPK, file);
        EXPECT_FALSE(ReadGuardAPKDigest(link, kAPK));
        EXPECT_EQ(InstallDigest(link, kAPK), InstallAPKSHA256(file));
        if (recut) {
          const std::vector<uint32_t> sent = Writes(tv, Kind::kSent);
          const std::vector<uint32_t> cuts = {3, 5, 1, 7, 4093};
          EXPECT_NE(std::search(sent.begin(), sent.end(), cuts.begin(), cuts.end()), sent.end())
              << "the first DATA: its header as 3 + 5, its payload in odd pieces";
        }
        EXPECT_EQ(InstallDigest(link, "/data/app/missing.apk"), std::nullopt);
        PutOnTV(tv, "/data/local/tmp/tiny", Bytes{'a', 'b', 'c'});
        EXPECT_EQ(InstallDigest(link, "/data/local/tmp/tiny"), std::nullopt)
            << "under 4 bytes has no digest";
      });
    });
  }
}

TEST(Digests, PullGivesNoneOverTheLimitOnFailAndWhenTheTVGoesQuiet) {
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.android.profile = "api25";
    OnLink(tv, [&](TVLink& link) {
      PutOnTV(tv, kAPK, Bytes(33554432 + 1, 'x'));
      EXPECT_EQ(InstallDigest(link, kAPK), std::nullopt) << "one byte over 32 MiB";
      PutOnTV(tv, kAPK, Bytes(33554432, 'x'));
      EXPECT_TRUE(InstallDigest(link, kAPK)) << "exactly 32 MiB";
    });
  });
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.android.profile = "api25";
    tv.options.adbd.faults.fail_sync_recv = true;
    OnLink(tv, [&](TVLink& link) {
      PutOnTV(tv, kAPK, RandomFile(5000));
      EXPECT_EQ(InstallDigest(link, kAPK), std::nullopt);
    });
  });
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.android.profile = "api25";
    tv.options.adbd.faults.stall_after_bytes = 70000;
    tv.options.adbd.faults.stall_for = std::chrono::milliseconds(12000);
    OnLink(tv, [&](TVLink& link) {
      PutOnTV(tv, kAPK, RandomFile(200001));
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(InstallDigest(link, kAPK), std::nullopt);
      const auto waited = std::chrono::steady_clock::now() - start;
      EXPECT_GE(waited, std::chrono::seconds(6)) << "6 s without a message";
      EXPECT_LT(waited, std::chrono::seconds(10)) << "given up before the TV resumed";
    });
  });
}

}  // namespace
}  // namespace zentutv
