// Every fault switch, shown by what a host receives.

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "tests/tvsim/file_util.h"
#include "tests/tvsim/raw_host.h"
#include "tests/tvsim/test_tv.h"

namespace tvsim_test {
namespace {

using Clock = std::chrono::steady_clock;
using tvsim::WireEntry;
using zentutv::Bytes;

uint32_t Sum(const Bytes& payload) {
  uint32_t sum = 0;
  for (uint8_t byte : payload) sum += byte;
  return sum;
}

// A TV without authorization, started with `faults`, and a host connected to it.
class Faulty : public ::testing::Test {
 protected:
  bool Start(const std::function<void(tvsim::Faults&)>& set) {
    tv_.options.adbd.require_auth = false;
    set(tv_.options.adbd.faults);
    if (!tv_.Start()) return false;
    host_ = RawHost::Connect(tv_.port);
    return host_.has_value();
  }
  // Runs a shell command to its end; its output.
  std::optional<std::string> Shell(const std::string& command) {
    std::optional<Frame> opened = host_->Open("shell:" + command);
    if (!opened || opened->command != kOKAY) return std::nullopt;
    return host_->ReadUntilClose(opened->arg0);
  }

  TestTV tv_;
  std::optional<RawHost> host_;
};

TEST_F(Faulty, NeverAnswerKeepsTheConnectionOpenButSilent) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) { f.never_answer = true; }));
  ASSERT_TRUE(host_->SendConnect());
  EXPECT_TRUE(host_->SilentFor(std::chrono::milliseconds(500)));
  EXPECT_FALSE(host_->ClosedWithin(std::chrono::milliseconds(100)));
}

TEST_F(Faulty, CloseAfterNMessagesSendsExactlyThatMany) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) { f.close_after_messages = 2; }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());            // message 1
  std::optional<Frame> opened = host_->Open("sync:");  // message 2
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->command, kOKAY);
  EXPECT_TRUE(host_->ClosedWithin(std::chrono::seconds(5)));
}

TEST_F(Faulty, TheNthMessageCarriesAWrongMagic) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) { f.bad_magic_at = 2; }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  std::optional<Frame> opened = host_->Open("sync:");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->command, kOKAY);
  EXPECT_NE(opened->command ^ opened->magic, 0xFFFFFFFFu);
  // The next one is right again.
  ASSERT_TRUE(host_->Send(kCLSE, host_->local_id(), opened->arg0));
  std::optional<Frame> closed = host_->Receive();
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->command ^ closed->magic, 0xFFFFFFFFu);
}

TEST_F(Faulty, TheNthMessageCarriesAWrongChecksumUnderEitherVersion) {
  for (uint32_t version : {0x01000000u, 0x01000001u}) {
    SCOPED_TRACE(version);
    TestTV tv;
    tv.options.adbd.require_auth = false;
    tv.options.adbd.version = version;
    tv.options.adbd.faults.bad_checksum_at = 1;
    ASSERT_TRUE(tv.Start()) << tv.error;
    std::optional<RawHost> host = RawHost::Connect(tv.port);
    ASSERT_TRUE(host && host->SendConnect(version));
    std::optional<Frame> banner = host->Receive();
    ASSERT_TRUE(banner);
    EXPECT_NE(banner->data_check, Sum(banner->payload));
    EXPECT_NE(banner->data_check, 0u);
  }
}

TEST_F(Faulty, TheNthMessageClaimsMoreThanTheHostsMaximum) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) { f.oversize_at = 1; }));
  ASSERT_TRUE(host_->SendConnect(0x01000001, 65536));
  std::optional<Frame> banner = host_->Receive(std::chrono::seconds(5), 65536);
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->command, kCNXN);
  EXPECT_EQ(banner->data_length, 65537u);
}

TEST_F(Faulty, EveryMessageIsDelayed) {
  ASSERT_TRUE(
      Start([](tvsim::Faults& f) { f.delay_per_message = std::chrono::milliseconds(150); }));
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  std::optional<Frame> opened = host_->Open("sync:");
  ASSERT_TRUE(opened && opened->command == kOKAY);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
}

// The delay is link latency: three messages the TV produces at once (two late closes and an
// "OKAY") all arrive one delay after the request, not one delay apart.
TEST_F(Faulty, MessagesProducedTogetherArriveWithinOneDelay) {
  // Long enough that the three messages spaced apart (7.5 s) stand seconds clear of the
  // bound below on a loaded machine.
  constexpr auto kDelay = std::chrono::milliseconds(2500);
  ASSERT_TRUE(Start([&](tvsim::Faults& f) {
    f.delay_per_message = kDelay;
    f.late_closes = 2;
  }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  std::optional<Frame> first = host_->Open("shell:echo one");
  ASSERT_TRUE(first && first->command == kOKAY);
  ASSERT_EQ(host_->ReadUntilClose(first->arg0), "one\n");

  const Clock::time_point asked = Clock::now();
  ASSERT_TRUE(host_->Send(kOPEN, 2, 0, std::string_view("sync:\0", 6)));
  std::vector<uint32_t> commands;
  for (int i = 0; i < 3; ++i) {
    std::optional<Frame> frame = host_->Receive();
    ASSERT_TRUE(frame);
    commands.push_back(frame->command);
  }
  const auto waited = Clock::now() - asked;
  EXPECT_EQ(commands, (std::vector<uint32_t>{kCLSE, kCLSE, kOKAY})) << "order kept";
  EXPECT_GE(waited, kDelay) << "each message still waits the latency";
  EXPECT_LT(waited, kDelay + std::chrono::seconds(3))
      << "messages produced together are not spaced apart";
}

TEST_F(Faulty, ARefusedServiceIsClosedWhileOthersOpen) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) { f.refused_services = {"sync:"}; }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  std::optional<Frame> refused = host_->Open("sync:");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->command, kCLSE);
  EXPECT_EQ(refused->arg0, 0u);
  EXPECT_EQ(refused->arg1, host_->local_id());
  std::optional<Frame> opened = host_->Open("shell:true");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->command, kOKAY);
}

TEST_F(Faulty, LateClosesForTheEarlierStreamPrecedeTheNextOkay) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) { f.late_closes = 2; }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  std::optional<Frame> first = host_->Open("shell:echo one");
  ASSERT_TRUE(first && first->command == kOKAY);
  ASSERT_EQ(host_->ReadUntilClose(first->arg0), "one\n");

  ASSERT_TRUE(host_->Send(kOPEN, 2, 0, std::string_view("sync:\0", 6)));
  for (int i = 0; i < 2; ++i) {
    std::optional<Frame> late = host_->Receive();
    ASSERT_TRUE(late);
    EXPECT_EQ(late->command, kCLSE);
    EXPECT_EQ(late->arg0, first->arg0);
    EXPECT_EQ(late->arg1, 1u);
  }
  std::optional<Frame> okay = host_->Receive();
  ASSERT_TRUE(okay);
  EXPECT_EQ(okay->command, kOKAY);
  EXPECT_EQ(okay->arg1, 2u);
}

TEST_F(Faulty, AFloodPrecedesTheCommandsOutput) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) { f.flood_bytes = 300000; }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  std::optional<std::string> output = Shell("echo end");
  ASSERT_TRUE(output);
  ASSERT_EQ(output->size(), 300000u + 4);
  EXPECT_EQ(output->substr(300000), "end\n");
  EXPECT_EQ(output->find_first_not_of("x\n"), 300000u);
}

// Aimed at the second "echo" stream of the TV, counted across connections, the flood leaves
// every other stream alone.
TEST_F(Faulty, AnAimedFloodStrikesOnlyTheNthMatchingStream) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) {
    f.flood_bytes = 1000;
    f.fault_on = tvsim::FaultTarget{"shell:echo", 2};
  }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  EXPECT_EQ(Shell("echo a"), "a\n");
  EXPECT_EQ(Shell("printf b"), "b");
  std::optional<RawHost> second = RawHost::Connect(tv_.port);
  ASSERT_TRUE(second && second->ConnectWithoutAuth());
  std::optional<Frame> opened = second->Open("shell:echo c");
  ASSERT_TRUE(opened && opened->command == kOKAY);
  std::optional<std::string> flooded = second->ReadUntilClose(opened->arg0);
  ASSERT_TRUE(flooded);
  EXPECT_EQ(flooded->size(), 1000u + 2);
  EXPECT_TRUE(flooded->ends_with("\nc\n"));
  EXPECT_EQ(Shell("echo d"), "d\n");
}

// Aimed at the upload, close-after counts that stream's messages: the shell before it, which
// alone sends three, runs whole.
TEST_F(Faulty, AnAimedCloseCountsTheMessagesOfItsStream) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) {
    f.close_after_messages = 3;
    f.fault_on = tvsim::FaultTarget{"sync:", 1};
  }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  EXPECT_EQ(Shell("echo whole"), "whole\n");
  std::optional<Frame> opened = host_->Open("sync:");  // its message 1
  ASSERT_TRUE(opened && opened->command == kOKAY);
  ASSERT_TRUE(host_->Write(opened->arg0, SyncMessage("SEND", "/data/local/tmp/u,33188")));  // 2
  ASSERT_TRUE(host_->Write(opened->arg0, SyncMessage("DATA", "abc")));                      // 3
  EXPECT_TRUE(host_->ClosedWithin(std::chrono::seconds(5)));
}

// Aimed at the second upload, the stall lets the first one through whole.
TEST_F(Faulty, AnAimedStallLetsEarlierUploadsThrough) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) {
    f.stall_after_bytes = 50000;
    f.fault_on = tvsim::FaultTarget{"sync:", 2};
  }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  for (int upload = 1; upload <= 2; ++upload) {
    SCOPED_TRACE(upload);
    std::optional<Frame> opened = host_->Open("sync:");
    ASSERT_TRUE(opened && opened->command == kOKAY);
    ASSERT_TRUE(host_->Write(opened->arg0, SyncMessage("SEND", "/data/local/tmp/u,33188")));
    ASSERT_TRUE(host_->Write(opened->arg0, SyncMessage("DATA", PatternBytes(40000))));
    ASSERT_TRUE(host_->Send(kWRTE, host_->local_id(), opened->arg0,
                            SyncMessage("DATA", PatternBytes(40000))));
    std::optional<Frame> okay = host_->Receive(std::chrono::milliseconds(600));
    if (upload == 2) {
      EXPECT_FALSE(okay) << "the aimed upload stalls";
      break;
    }
    ASSERT_TRUE(okay && okay->command == kOKAY);
    ASSERT_TRUE(host_->Write(opened->arg0, SyncMessage("DONE", 1)));
    std::optional<Frame> reply = host_->Receive();
    ASSERT_TRUE(reply && reply->command == kWRTE);
    EXPECT_TRUE(zentutv::AsText(reply->payload).starts_with("OKAY"));
    ASSERT_TRUE(host_->Send(kOKAY, host_->local_id(), opened->arg0));
  }
}

// The command runs once each upload is stored and before the TV acknowledges it, so a host
// that sees "OKAY" already finds the TV changed.
TEST_F(Faulty, TheAfterUploadCommandRunsBeforeEachUploadsOkay) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) {
    f.after_upload_command = "cat /data/local/tmp/u >> /data/local/tmp/seen";
  }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  std::string expected;
  for (const char* contents : {"abc", "def"}) {
    std::optional<Frame> opened = host_->Open("sync:");
    ASSERT_TRUE(opened && opened->command == kOKAY);
    ASSERT_TRUE(host_->Write(opened->arg0, SyncMessage("SEND", "/data/local/tmp/u,33188")));
    ASSERT_TRUE(host_->Write(opened->arg0, SyncMessage("DATA", contents)));
    ASSERT_TRUE(host_->Write(opened->arg0, SyncMessage("DONE", 1)));
    std::optional<Frame> reply = host_->Receive();
    ASSERT_TRUE(reply && reply->command == kWRTE);
    ASSERT_TRUE(zentutv::AsText(reply->payload).starts_with("OKAY"));
    expected += contents;
    EXPECT_EQ(ReadFile(tv_.Host("/data/local/tmp/seen")), expected);
    ASSERT_TRUE(host_->Send(kOKAY, host_->local_id(), opened->arg0));
    ASSERT_TRUE(host_->Send(kCLSE, host_->local_id(), opened->arg0));
    std::optional<Frame> closed = host_->Receive();
    ASSERT_TRUE(closed && closed->command == kCLSE);
  }
}

// Each hook runs once, just before its stream, counted over every connection; a stream that
// matches no hook runs alone.
TEST_F(Faulty, RunBeforeActsJustBeforeTheNthMatchingStream) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) {
    f.run_before = {{{"shell:cat /data/local/tmp/n", 2}, "echo two >> /data/local/tmp/n"},
                    {{"shell:cat", 1}, "echo one >> /data/local/tmp/n"}};
  }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  EXPECT_EQ(Shell("echo start > /data/local/tmp/n"), "");
  EXPECT_EQ(Shell("cat /data/local/tmp/n"), "start\none\n");
  std::optional<RawHost> second = RawHost::Connect(tv_.port);
  ASSERT_TRUE(second && second->ConnectWithoutAuth());
  std::optional<Frame> opened = second->Open("shell:cat /data/local/tmp/n");
  ASSERT_TRUE(opened && opened->command == kOKAY);
  EXPECT_EQ(second->ReadUntilClose(opened->arg0), "start\none\ntwo\n");
  EXPECT_EQ(Shell("cat /data/local/tmp/n"), "start\none\ntwo\n") << "each hook runs once";
  EXPECT_TRUE(tv_.Logged(WireEntry::Kind::kFault, "echo two >> /data/local/tmp/n"));
}

// The ignored stream answers as the TV would, but the model reads afterwards as before it;
// the streams around it keep their changes.
TEST_F(Faulty, AnIgnoredStreamAnswersButKeepsNoChange) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) { f.ignored = {{"shell:settings --user 0 put", 2}}; }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  const std::string read = "settings --user 0 get secure enabled_accessibility_services";
  EXPECT_EQ(Shell("settings --user 0 put secure enabled_accessibility_services a.b/.One"), "");
  EXPECT_EQ(Shell(read), "a.b/.One\n");
  EXPECT_EQ(Shell("settings --user 0 put secure enabled_accessibility_services a.b/.Two; " + read),
            "a.b/.Two\n")
      << "the stream itself sees its change";
  EXPECT_EQ(Shell(read), "a.b/.One\n") << "the TV dropped it";
  EXPECT_EQ(Shell("settings --user 0 put secure enabled_accessibility_services a.b/.Three"), "");
  EXPECT_EQ(Shell(read), "a.b/.Three\n");
  EXPECT_TRUE(tv_.Logged(WireEntry::Kind::kFault, "changes dropped"));
}

TEST_F(Faulty, AStallStopsADownloadMidwayForGoodOrForAWhile) {
  for (std::chrono::milliseconds stall_for :
       {std::chrono::milliseconds(0), std::chrono::milliseconds(1000)}) {
    SCOPED_TRACE(stall_for.count());
    TestTV tv;
    tv.options.adbd.require_auth = false;
    tv.options.adbd.faults.stall_after_bytes = 100000;
    tv.options.adbd.faults.stall_for = stall_for;
    ASSERT_TRUE(tv.Start()) << tv.error;
    const std::string contents = PatternBytes(300000);
    ASSERT_TRUE(WriteFile(tv.Host("/data/local/tmp/big"), contents));
    std::optional<RawHost> host = RawHost::Connect(tv.port);
    ASSERT_TRUE(host && host->ConnectWithoutAuth(0x01000001, 16384));
    std::optional<Frame> opened = host->Open("sync:");
    ASSERT_TRUE(opened && opened->command == kOKAY);
    ASSERT_TRUE(host->Write(opened->arg0, SyncMessage("RECV", "/data/local/tmp/big")));

    const size_t total = contents.size() + 8 * 6;  // five DATA headers and the DONE
    size_t received = 0;
    auto take_one = [&] {
      std::optional<Frame> frame = host->Receive();
      if (!frame || frame->command != kWRTE) return false;
      received += frame->payload.size();
      return host->Send(kOKAY, host->local_id(), opened->arg0);
    };
    // Acknowledged every time, the TV still falls silent once it reports the stall.
    while (!(host->SilentFor(std::chrono::milliseconds(300)) &&
             tv.Logged(WireEntry::Kind::kFault, "stalling", std::chrono::milliseconds(0)))) {
      ASSERT_TRUE(take_one());
    }
    EXPECT_GT(received, 90000u);
    EXPECT_LT(received, 100000u + 16384);
    if (stall_for.count() == 0) {
      EXPECT_TRUE(host->SilentFor(std::chrono::milliseconds(1000)));
      continue;
    }
    while (received < total) ASSERT_TRUE(take_one());
    EXPECT_EQ(received, total);
  }
}

TEST_F(Faulty, AStallWithholdsTheOkayOfAnUpload) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) { f.stall_after_bytes = 50000; }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  std::optional<Frame> opened = host_->Open("sync:");
  ASSERT_TRUE(opened && opened->command == kOKAY);
  ASSERT_TRUE(host_->Write(opened->arg0, SyncMessage("SEND", "/data/local/tmp/u,33188")));
  ASSERT_TRUE(host_->Write(opened->arg0, SyncMessage("DATA", PatternBytes(40000))));
  ASSERT_TRUE(host_->Send(kWRTE, host_->local_id(), opened->arg0,
                          SyncMessage("DATA", PatternBytes(40000))));
  EXPECT_TRUE(host_->SilentFor(std::chrono::milliseconds(600)));
}

TEST_F(Faulty, SyncFailAnswersUploadsAndDownloads) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) {
    f.fail_sync_send = true;
    f.fail_sync_recv = true;
  }));
  ASSERT_TRUE(WriteFile(tv_.Host("/data/local/tmp/present"), "abc"));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  struct Case {
    const char* name;
    std::vector<Bytes> requests;
    std::string reply_starts;
  };
  const Case cases[] = {
      {"upload",
       {SyncMessage("SEND", "/data/local/tmp/u,33188"), SyncMessage("DATA", "abc"),
        SyncMessage("DONE", 1)},
       "FAIL"},
      {"download", {SyncMessage("RECV", "/data/local/tmp/present")}, "FAIL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Frame> opened = host_->Open("sync:");
    ASSERT_TRUE(opened && opened->command == kOKAY);
    for (const Bytes& request : c.requests) ASSERT_TRUE(host_->Write(opened->arg0, request));
    std::optional<std::string> reply = host_->ReadUntilClose(opened->arg0);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->starts_with(c.reply_starts)) << *reply;
  }
  EXPECT_FALSE(std::filesystem::exists(tv_.Host("/data/local/tmp/u")));
}

// Whether `holds` comes true within five seconds.
bool Eventually(const std::function<bool()>& holds) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
  while (!holds()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// An upload that ends early: by default the TV deletes what arrived, as Android's adbd does;
// with keep_partial_uploads it stays, as on a TV whose adbd died mid-write.
TEST(PartialUploads, StayOnTheTVOnlyWhenKept) {
  enum class End { kFail, kStreamClosed, kLinkDropped };
  struct Case {
    const char* why;
    End end;
    bool keep;
  };
  const Case cases[] = {
      {"answered with FAIL", End::kFail, false},
      {"answered with FAIL, kept", End::kFail, true},
      {"stream closed before DONE", End::kStreamClosed, false},
      {"stream closed before DONE, kept", End::kStreamClosed, true},
      {"link dropped before DONE", End::kLinkDropped, false},
      {"link dropped before DONE, kept", End::kLinkDropped, true},
  };
  const std::string arrived = PatternBytes(5000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TestTV tv;
    tv.options.adbd.require_auth = false;
    tv.options.adbd.faults.fail_sync_send = c.end == End::kFail;
    tv.options.adbd.faults.keep_partial_uploads = c.keep;
    ASSERT_TRUE(tv.Start()) << tv.error;
    std::optional<RawHost> host = RawHost::Connect(tv.port);
    ASSERT_TRUE(host && host->ConnectWithoutAuth());
    std::optional<Frame> opened = host->Open("sync:");
    ASSERT_TRUE(opened && opened->command == kOKAY);
    ASSERT_TRUE(host->Write(opened->arg0, SyncMessage("SEND", "/data/local/tmp/u,33188")));
    ASSERT_TRUE(host->Write(opened->arg0, SyncMessage("DATA", arrived)));
    const std::filesystem::path stored = tv.Host("/data/local/tmp/u");
    ASSERT_TRUE(Eventually([&] { return ReadFile(stored) == arrived; })) << "the bytes arrived";
    switch (c.end) {
      case End::kFail: {
        ASSERT_TRUE(host->Write(opened->arg0, SyncMessage("DONE", 1)));
        const std::optional<std::string> reply = host->ReadUntilClose(opened->arg0);
        ASSERT_TRUE(reply && reply->starts_with("FAIL")) << reply.value_or("no reply");
        break;
      }
      case End::kStreamClosed:
        ASSERT_TRUE(host->Send(kCLSE, host->local_id(), opened->arg0));
        break;
      case End::kLinkDropped:
        host.reset();
        break;
    }
    if (c.keep) {
      EXPECT_TRUE(tv.Logged(WireEntry::Kind::kFault, "partial upload kept"));
      EXPECT_EQ(ReadFile(stored), arrived) << "what arrived stays in place";
    } else {
      EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(stored); }))
          << "the TV deletes the partial upload";
      EXPECT_FALSE(
          tv.Logged(WireEntry::Kind::kFault, "partial upload kept", std::chrono::milliseconds(0)));
    }
  }
}

TEST_F(Faulty, ALineFollowsTheStatusMarkerLine) {
  ASSERT_TRUE(Start([](tvsim::Faults& f) { f.line_after_status_marker = true; }));
  ASSERT_TRUE(host_->ConnectWithoutAuth());
  std::optional<std::string> output =
      Shell("echo ok; result=$?; printf '\\nZENTUTV_QUERY_STATUS=%s\\n' \"$result\"");
  ASSERT_TRUE(output);
  EXPECT_EQ(*output, "ok\n\nZENTUTV_QUERY_STATUS=0\nlate output from a background job\n");
}

}  // namespace
}  // namespace tvsim_test
