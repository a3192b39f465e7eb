// Streams as a host sees them: opening, flow control in both directions, closing, limits.

#include <gtest/gtest.h>

#include "tests/tvsim/file_util.h"
#include "tests/tvsim/raw_host.h"
#include "tests/tvsim/test_tv.h"

namespace tvsim_test {
namespace {

using tvsim::WireEntry;
using zentutv::Bytes;

TEST(Streams, OpenIsAnsweredWithAFreshRemoteIdOrRefused) {
  TestTV tv;
  tv.options.adbd.require_auth = false;
  ASSERT_TRUE(tv.Start()) << tv.error;
  std::optional<RawHost> host = RawHost::Connect(tv.port);
  ASSERT_TRUE(host && host->ConnectWithoutAuth());

  struct Case {
    const char* service;
    bool opens;
  };
  const Case cases[] = {
      {"sync:", true},
      {"shell:true", true},
      {"sync:", true},
      {"nonsense:", false},
      {"shell,v2,raw:ls", false},
      {"exec:ls", true},
      {"abb:package", false},  // the shell-protocol form of abb_exec is not served
      {"shell:echo a command that runs well past the preview's cut", true},
  };
  std::vector<uint32_t> remote_ids;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    std::optional<Frame> answer = host->Open(c.service);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->arg1, host->local_id());
    if (!c.opens) {
      EXPECT_EQ(answer->command, kCLSE);
      EXPECT_EQ(answer->arg0, 0u);
      continue;
    }
    ASSERT_EQ(answer->command, kOKAY);
    EXPECT_NE(answer->arg0, 0u);
    EXPECT_NE(answer->arg0, host->local_id());
    EXPECT_EQ(std::count(remote_ids.begin(), remote_ids.end(), answer->arg0), 0);
    remote_ids.push_back(answer->arg0);
    // Close it; the TV answers with its own "CLSE" (a finished shell may have closed first).
    ASSERT_TRUE(host->Send(kCLSE, host->local_id(), answer->arg0));
    std::optional<Frame> closed = host->Receive();
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->command, kCLSE);
    EXPECT_EQ(closed->arg0, answer->arg0);
    EXPECT_EQ(closed->arg1, host->local_id());
  }
  // The log keeps every destination whole, refused ones too, however long.
  std::vector<std::string> logged;
  for (const WireEntry& entry : tv.simulator.wire_log().Snapshot()) {
    if (entry.kind == WireEntry::Kind::kReceived && entry.command == kOPEN) {
      logged.push_back(entry.service);
    }
  }
  std::vector<std::string> sent;
  for (const Case& c : cases) sent.push_back(c.service);
  EXPECT_EQ(logged, sent);
}

TEST(Streams, TheTVWaitsForEachOkayAndRespectsBothMaximums) {
  TestTV tv;
  tv.options.adbd.require_auth = false;
  tv.options.adbd.max_payload = 8192;
  ASSERT_TRUE(tv.Start()) << tv.error;
  const std::string contents = PatternBytes(40000);
  ASSERT_TRUE(WriteFile(tv.Host("/data/local/tmp/f.bin"), contents));

  std::optional<RawHost> host = RawHost::Connect(tv.port);
  ASSERT_TRUE(host && host->ConnectWithoutAuth(0x01000001, 4096));
  std::optional<Frame> opened = host->Open("sync:");
  ASSERT_TRUE(opened && opened->command == kOKAY);
  const uint32_t remote = opened->arg0;
  ASSERT_TRUE(host->Write(remote, SyncMessage("RECV", "/data/local/tmp/f.bin")));

  std::string received;
  int writes = 0;
  while (true) {
    std::optional<Frame> frame = host->Receive();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->command, kWRTE);
    ASSERT_LE(frame->payload.size(), 4096u);  // the host's maximum, below the TV's
    received += frame->text();
    ++writes;
    if (writes == 3) {
      // Nothing more until this one is acknowledged.
      EXPECT_TRUE(host->SilentFor(std::chrono::milliseconds(300)));
    }
    ASSERT_TRUE(host->Send(kOKAY, host->local_id(), remote));
    if (received.size() >= 8 &&
        received.compare(received.size() - 8, 8, std::string("DONE\0\0\0\0", 8)) == 0)
      break;
  }
  EXPECT_GT(writes, 10);
  EXPECT_NE(received.find(contents.substr(0, 1000)), std::string::npos);

  // The host's own writes may not exceed the TV's maximum.
  ASSERT_TRUE(host->Send(kWRTE, host->local_id(), remote, Bytes(8193, 0)));
  EXPECT_TRUE(host->ClosedWithin(std::chrono::seconds(5)));
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kHostError, "exceeds the maximum"));
}

TEST(Streams, ShellOutputComesInOrderAndItsEndClosesTheStream) {
  TestTV tv;
  tv.options.adbd.require_auth = false;
  ASSERT_TRUE(tv.Start()) << tv.error;
  std::optional<RawHost> host = RawHost::Connect(tv.port);
  ASSERT_TRUE(host && host->ConnectWithoutAuth(0x01000001, 4096));

  std::optional<Frame> opened = host->Open(
      "shell:echo hi; false; echo $?; i=0; while [ $i -lt 2000 ]; do echo line$i; i=$((i+1)); "
      "done");
  ASSERT_TRUE(opened && opened->command == kOKAY);
  std::optional<std::string> output = host->ReadUntilClose(opened->arg0);
  ASSERT_TRUE(output);
  std::string expected = "hi\n1\n";
  for (int i = 0; i < 2000; ++i) expected += "line" + std::to_string(i) + "\n";
  EXPECT_EQ(*output, expected);
}

TEST(Streams, MessagesForNoOpenStreamAreIgnoredAndLogged) {
  TestTV tv;
  tv.options.adbd.require_auth = false;
  ASSERT_TRUE(tv.Start()) << tv.error;
  std::optional<RawHost> host = RawHost::Connect(tv.port);
  ASSERT_TRUE(host && host->ConnectWithoutAuth());
  ASSERT_TRUE(host->Send(kWRTE, 5, 77777, std::string_view("x")));
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kHostError, "\"WRTE\" for no open stream"));
  EXPECT_TRUE(host->SilentFor(std::chrono::milliseconds(200)));
  std::optional<Frame> opened = host->Open("sync:");  // the connection still works
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->command, kOKAY);
}

}  // namespace
}  // namespace tvsim_test
