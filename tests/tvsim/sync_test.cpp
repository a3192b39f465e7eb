// The "sync:" service as a host sees it: uploads, downloads, STAT and LIST, and the "FAIL"s
// that end a session.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/cursor.h"
#include "tests/tvsim/file_util.h"
#include "tests/tvsim/raw_host.h"
#include "tests/tvsim/test_tv.h"

namespace tvsim_test {
namespace {

using zentutv::Bytes;

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A TV without authorization and one open "sync:" stream.
class SyncSession : public ::testing::Test {
 protected:
  void SetUp() override {
    tv_.options.adbd.require_auth = false;
    ASSERT_TRUE(tv_.Start()) << tv_.error;
    host_ = RawHost::Connect(tv_.port);
    ASSERT_TRUE(host_ && host_->ConnectWithoutAuth(0x01000001, 65536));
    std::optional<Frame> opened = host_->Open("sync:");
    ASSERT_TRUE(opened && opened->command == kOKAY);
    remote_ = opened->arg0;
  }

  // Collects the TV's output until `count` bytes came, acknowledging each "WRTE".
  std::string Collect(size_t count) {
    std::string out;
    while (out.size() < count) {
      std::optional<Frame> frame = host_->Receive();
      if (!frame || frame->command != kWRTE) break;
      out += frame->text();
      host_->Send(kOKAY, host_->local_id(), remote_);
    }
    return out;
  }

  // Reads one "FAIL" reply and expects the TV to close the stream after it.
  std::string FailureReason() {
    std::optional<Frame> frame = host_->Receive();
    if (!frame || frame->command != kWRTE) return "no WRTE";
    host_->Send(kOKAY, host_->local_id(), remote_);
    zentutv::ByteCursor cursor(frame->payload);
    zentutv::ByteSpan id, reason;
    uint32_t length = 0;
    if (!cursor.ReadBytes(4, &id) || zentutv::AsText(id) != "FAIL" || !cursor.ReadU32LE(&length) ||
        !cursor.ReadBytes(length, &reason)) {
      return "not a FAIL: " + frame->text();
    }
    std::optional<Frame> closed = host_->Receive();
    if (!closed || closed->command != kCLSE) return "stream left open";
    return std::string(zentutv::AsText(reason));
  }

  TestTV tv_;
  std::optional<RawHost> host_;
  uint32_t remote_ = 0;
};

TEST_F(SyncSession, AnUploadCutAnywhereLandsWithItsModeAndTime) {
  const std::string contents = PatternBytes(150000);
  Bytes stream = SyncMessage("SEND", "/data/local/tmp/up/a.apk,33188");
  for (size_t at = 0; at < contents.size(); at += 65536) {
    const std::string chunk = contents.substr(at, 65536);
    const Bytes data = SyncMessage("DATA", chunk);
    stream.insert(stream.end(), data.begin(), data.end());
  }
  const Bytes done = SyncMessage("DONE", 1700000000);
  stream.insert(stream.end(), done.begin(), done.end());
  // Odd pieces, so that requests and DATA headers straddle messages.
  for (size_t at = 0; at < stream.size(); at += 9973) {
    const size_t count = std::min<size_t>(9973, stream.size() - at);
    ASSERT_TRUE(host_->Write(remote_, {stream.data() + at, count}));
  }
  EXPECT_EQ(Collect(8), std::string("OKAY\0\0\0\0", 8));

  const std::filesystem::path landed = tv_.Host("/data/local/tmp/up/a.apk");
  EXPECT_EQ(ReadFile(landed), contents);
  struct stat info {};
  ASSERT_EQ(stat(landed.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(info.st_mtime, 1700000000);
}

// A finished upload belongs to the TV: a later refused SEND on the same stream, and the stream
// closing after it, must not take the finished file with it.
TEST_F(SyncSession, AFinishedUploadSurvivesARefusedSendAndTheClose) {
  const std::string contents = PatternBytes(5000);
  ASSERT_TRUE(host_->Write(
      remote_, Joined({SyncMessage("SEND", "/data/local/tmp/a.apk,33188"),
                       SyncMessage("DATA", contents), SyncMessage("DONE", 1700000000)})));
  ASSERT_EQ(Collect(8), std::string("OKAY\0\0\0\0", 8));
  // Mode 0120777: a symbolic link, which the TV refuses before it opens any file.
  ASSERT_TRUE(host_->Write(remote_, SyncMessage("SEND", "/data/local/tmp/b,41471")));
  const std::optional<Frame> refused = host_->Receive();
  ASSERT_TRUE(refused && refused->command == kWRTE);
  EXPECT_EQ(refused->text().substr(0, 4), "FAIL");
  host_->Send(kOKAY, host_->local_id(), remote_);
  ASSERT_TRUE(host_->Send(kCLSE, host_->local_id(), remote_));
  const std::optional<Frame> closed = host_->Receive();
  ASSERT_TRUE(closed && closed->command == kCLSE) << "the TV closes its end too";
  EXPECT_TRUE(ReadFile(tv_.Host("/data/local/tmp/a.apk")) == contents) << "a.apk whole";
}

TEST_F(SyncSession, StatListAndRecvDescribeAndReturnFiles) {
  const std::string contents = PatternBytes(70000);
  ASSERT_TRUE(WriteFile(tv_.Host("/data/local/tmp/d/f.bin"), contents));

  ASSERT_TRUE(host_->Write(remote_, SyncMessage("STAT", "/data/local/tmp/d/f.bin")));
  const std::string stat_reply = Collect(16);
  zentutv::ByteCursor cursor(zentutv::AsBytes(stat_reply));
  uint32_t id = 0, mode = 0, size = 0;
  ASSERT_TRUE(cursor.ReadU32LE(&id) && cursor.ReadU32LE(&mode) && cursor.ReadU32LE(&size));
  EXPECT_EQ(stat_reply.substr(0, 4), "STAT");
  EXPECT_TRUE(S_ISREG(mode));
  EXPECT_EQ(size, 70000u);

  ASSERT_TRUE(host_->Write(remote_, SyncMessage("STAT", "/data/local/tmp/missing")));
  EXPECT_EQ(Collect(16), std::string("STAT") + std::string(12, '\0'));

  ASSERT_TRUE(host_->Write(remote_, SyncMessage("LIST", "/data/local/tmp/d")));
  std::string listing;
  while (listing.size() < 20 || listing.compare(listing.size() - 20, 4, "DONE") != 0) {
    const std::string more = Collect(1);
    ASSERT_FALSE(more.empty());
    listing += more;
  }
  EXPECT_NE(listing.find(std::string("\x05\0\0\0f.bin", 9)), std::string::npos);

  // RECV: DATA chunks of at most 64 KiB, then DONE.
  ASSERT_TRUE(host_->Write(remote_, SyncMessage("RECV", "/data/local/tmp/d/f.bin")));
  const std::string pulled = Collect(8 + 65536 + 8 + (70000 - 65536) + 8);
  Bytes expected = SyncMessage("DATA", contents.substr(0, 65536));
  for (const Bytes& more : {SyncMessage("DATA", contents.substr(65536)), SyncMessage("DONE", 0)}) {
    expected.insert(expected.end(), more.begin(), more.end());
  }
  EXPECT_EQ(pulled.size(), expected.size());
  EXPECT_TRUE(pulled == std::string(expected.begin(), expected.end()));

  // QUIT ends the session: the TV closes the stream.
  ASSERT_TRUE(host_->Write(remote_, SyncMessage("QUIT", 0)));
  std::optional<Frame> closed = host_->Receive();
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->command, kCLSE);
}

TEST_F(SyncSession, PathsNeverLeaveTheTVsRoot) {
  // ".." stops at the TV's "/", and a link's absolute target starts again there.
  ASSERT_TRUE(std::filesystem::exists("/etc/hostname"));
  std::filesystem::create_directory_symlink("/etc", tv_.Host("/data/local/tmp/etc-link"));
  for (const char* path : {"/../../../../../etc/hostname", "/data/local/tmp/etc-link/hostname"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(host_->Write(remote_, SyncMessage("STAT", path)));
    EXPECT_EQ(Collect(16), std::string("STAT") + std::string(12, '\0'));
  }
  const Bytes upload = Joined({SyncMessage("SEND", "/../../escaped,33188"),
                               SyncMessage("DATA", "x"), SyncMessage("DONE", 1)});
  ASSERT_TRUE(host_->Write(remote_, upload));
  EXPECT_EQ(Collect(8), std::string("OKAY\0\0\0\0", 8));
  EXPECT_TRUE(std::filesystem::exists(tv_.Host("/escaped")));
  EXPECT_FALSE(std::filesystem::exists(tv_.dir.path() / "escaped"));

  ASSERT_TRUE(host_->Write(remote_, SyncMessage("RECV", "/data/local/tmp/etc-link/hostname")));
  EXPECT_EQ(FailureReason(), "open failed: No such file or directory");
}

// With --sync-recut the replies come in "WRTE"s cut regardless of message bounds, the same
// way every time, and still add up to the same bytes.
class RecutSyncSession : public SyncSession {
 protected:
  void SetUp() override {
    tv_.options.adbd.faults.recut_sync = true;
    SyncSession::SetUp();
  }

  // The payloads of the "WRTE"s until `count` bytes came, each acknowledged.
  std::vector<std::string> Pieces(size_t count) {
    std::vector<std::string> pieces;
    for (size_t got = 0; got < count;) {
      std::optional<Frame> frame = host_->Receive();
      if (!frame || frame->command != kWRTE) break;
      pieces.push_back(frame->text());
      got += pieces.back().size();
      host_->Send(kOKAY, host_->local_id(), remote_);
    }
    return pieces;
  }
};

TEST_F(RecutSyncSession, RepliesAreCutAcrossMessageBounds) {
  const Bytes upload = Joined({SyncMessage("SEND", "/data/local/tmp/r.apk,33188"),
                               SyncMessage("DATA", "abc"), SyncMessage("DONE", 1)});
  ASSERT_TRUE(host_->Write(remote_, upload));
  EXPECT_EQ(Pieces(8), (std::vector<std::string>{"OKA", std::string("Y\0\0\0\0", 5)}))
      << "the upload's answer as 3 + 5";

  const std::string contents = PatternBytes(70000);
  ASSERT_TRUE(WriteFile(tv_.Host("/data/local/tmp/d/f.bin"), contents));
  ASSERT_TRUE(host_->Write(remote_, SyncMessage("RECV", "/data/local/tmp/d/f.bin")));
  const Bytes expected =
      Joined({SyncMessage("DATA", contents.substr(0, 65536)),
              SyncMessage("DATA", contents.substr(65536)), SyncMessage("DONE", 0)});
  const std::vector<std::string> pieces = Pieces(expected.size());
  std::string pulled;
  for (const std::string& piece : pieces) pulled += piece;
  EXPECT_TRUE(pulled == std::string(expected.begin(), expected.end()));
  ASSERT_GE(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].size(), 9u) << "the first DATA header with the first byte of its payload";
  EXPECT_EQ(pieces[1].size(), 7u) << "then the payload in odd pieces";
  EXPECT_EQ(pieces[2].size(), 4093u);
  EXPECT_NE(std::find(pieces.begin(), pieces.end(), "DATA" + std::string("\x70\x11\0\0", 4)),
            pieces.end())
      << "the second DATA header (4464 bytes) alone";
  EXPECT_GT(pieces.back().size(), 8u);
  EXPECT_EQ(pieces.back().substr(pieces.back().size() - 8), std::string("DONE\0\0\0\0", 8))
      << "DONE rides with the end of the last DATA";
}

struct RefusalCase {
  const char* name;
  Bytes request;
  const char* reason;
};

class SyncRefusal : public SyncSession, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SyncRefusal, IsAFailWithAReasonAndTheStreamCloses) {
  ASSERT_TRUE(host_->Write(remote_, GetParam().request));
  EXPECT_EQ(FailureReason(), GetParam().reason);
}

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncRefusal,
    ::testing::Values(RefusalCase{"RecvOfAMissingFile", SyncMessage("RECV", "/data/local/tmp/none"),
                                  "open failed: No such file or directory"},
                      RefusalCase{"SendWithoutMode", SyncMessage("SEND", "/data/local/tmp/x"),
                                  "missing , in SEND"},
                      RefusalCase{"DataAbove64KiB",
                                  Joined({SyncMessage("SEND", "/data/local/tmp/x,33188"),
                                          SyncMessage("DATA", 65537)}),
                                  "oversize data message"},
                      RefusalCase{"PathAbove1024Bytes", SyncMessage("STAT", std::string(1025, 'a')),
                                  "path too long"},
                      RefusalCase{"UnknownRequest", SyncMessage("ABCD", 0),
                                  "unknown command ABCD"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvsim_test
