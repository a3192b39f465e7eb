// A link whose framing failed must not be used again: the next message would be read from the
// middle of the last one.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "adb/frame.h"
#include "adb/shell_query.h"
#include "adb/stream.h"
#include "tests/support/link_pair.h"
#include "tests/support/tls_pair.h"

namespace zentutv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

Bytes FirstBytes(Bytes bytes, size_t count) {
  bytes.resize(count);
  return bytes;
}

Bytes Joined(Bytes first, ByteSpan second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct ReceiveFault {
  const char* name;
  Bytes from_tv;  // what the TV writes before it stops
  bool then_closes;
  bool breaks;
  Silence silence = Silence::kBreaks;
};

void PrintTo(const ReceiveFault& c, std::ostream* out) {
  *out << c.name;
}

class ReceiveFaults : public ::testing::TestWithParam<ReceiveFault> {};

TEST_P(ReceiveFaults, BreakTheLinkUnlessTheCallerAllowsAQuietTVBetweenMessages) {
  const ReceiveFault& c = GetParam();
  LinkPair pair;
  TVLink& link = *pair.link;
  link.version = kChecksumVersion;  // checksums are checked
  ASSERT_TRUE(WriteAllTo(pair.tv.get(), c.from_tv));
  if (c.then_closes) shutdown(pair.tv.get(), SHUT_WR);

  FrameHeader header;
  EXPECT_FALSE(ReceiveFrame(link, &header, 1, c.silence));
  EXPECT_EQ(link.broken, c.breaks);

  EXPECT_EQ(SendFrame(link, kCommandOKAY, 1, 1), !c.breaks);
  EXPECT_EQ(ReadAvailable(pair.tv.get()).size(), c.breaks ? 0u : kFrameHeaderSize)
      << "a broken link sends nothing";
  if (c.then_closes) return;

  // A well-formed message now waiting is not read out of step with the one that failed.
  ASSERT_TRUE(WriteAllTo(pair.tv.get(), PeerMessage(kCommandOKAY, 7, 1)));
  const auto start = Clock::now();
  EXPECT_EQ(ReceiveFrame(link, &header, 10).has_value(), !c.breaks);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "read at once, or refused at once";
}

const Bytes kOkay = PeerMessage(kCommandOKAY, 7, 1);

INSTANTIATE_TEST_SUITE_P(
    Table, ReceiveFaults,
    ::testing::Values(
        // a TV that owes an answer and falls silent would hold every later wait too
        ReceiveFault{"quiet_between_messages", {}, false, true},
        // a command still running on the TV: the caller proves the TV answers before going on
        ReceiveFault{"quiet_while_allowed", {}, false, false, Silence::kAllowed},
        ReceiveFault{"header_cut_off_while_quiet_allowed", FirstBytes(kOkay, 10), false, true,
                     Silence::kAllowed},
        ReceiveFault{"header_cut_off", FirstBytes(kOkay, 10), false, true},
        ReceiveFault{"payload_cut_off",
                     Joined(RawHeader(kCommandWRTE, 7, 1, 10, 0, kCommandWRTE ^ 0xFFFFFFFFu),
                            Bytes{'a', 'b', 'c', 'd'}),
                     true, true},
        ReceiveFault{"closed_between_messages", {}, true, true},
        ReceiveFault{"wrong_magic", RawHeader(kCommandOKAY, 7, 1, 0, 0, 0x12345678u), false, true},
        ReceiveFault{"length_65537",
                     RawHeader(kCommandWRTE, 7, 1, 65537, 0, kCommandWRTE ^ 0xFFFFFFFFu), false,
                     true},
        ReceiveFault{"checksum_mismatch",
                     Joined(RawHeader(kCommandWRTE, 7, 1, 3, 999, kCommandWRTE ^ 0xFFFFFFFFu),
                            Bytes{'a', 'b', 'c'}),
                     false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrokenLink, OverTLSAHeaderCutOffBreaksItAndAllowedSilenceDoesNot) {
  for (size_t sent : {size_t{0}, size_t{10}}) {
    for (Silence silence : {Silence::kBreaks, Silence::kAllowed}) {
      SCOPED_TRACE(testing::Message() << sent << " header bytes sent, silence "
                                      << (silence == Silence::kAllowed ? "allowed" : "breaks"));
      TLSLinkPair tls;
      TVLink& link = *tls.pair.link;
      if (sent > 0) {
        ASSERT_EQ(SSL_write(tls.server.get(), kOkay.data(), static_cast<int>(sent)), 10);
      }
      FrameHeader header;
      EXPECT_FALSE(ReceiveFrame(link, &header, 1, silence));
      EXPECT_EQ(link.broken, sent > 0 || silence == Silence::kBreaks);
    }
  }
}

TEST(BrokenLink, ASendTheTVCannotTakeBreaksIt) {
  LinkPair pair;
  shutdown(pair.tv.get(), SHUT_RD);
  EXPECT_FALSE(SendFrame(*pair.link, kCommandOKAY, 1, 1));
  EXPECT_TRUE(pair.link->broken);
}

// A TV that accepts the stream, then drips the header of its output a byte at a time and
// never finishes it. The query fails at its limit; the next one must not wait on the same
// link, nor send anything into it.
TEST(BrokenLink, QueryAfterOneCutOffMidMessageFailsAtOnceAndSendsNothing) {
  LinkPair pair;
  pair.link->version = kHostVersion;
  std::atomic<bool> stop{false};
  std::thread tv([&] {
    if (!ReadFrameFrom(pair.tv.get())) return;  // the OPEN
    WriteAllTo(pair.tv.get(), PeerMessage(kCommandOKAY, 7, 1));
    const Bytes output = PeerMessage(kCommandWRTE, 7, 1, Bytes{'h', 'i'});
    for (size_t i = 0; i < kFrameHeaderSize && !stop; ++i) {
      WriteAllTo(pair.tv.get(), ByteSpan(output).subspan(i, 1));
      std::this_thread::sleep_for(milliseconds(300));
    }
  });

  EXPECT_FALSE(FixedQuery(*pair.link, "cat", 2, 256));
  EXPECT_TRUE(pair.link->broken);
  const auto start = Clock::now();
  EXPECT_FALSE(FixedQuery(*pair.link, "echo second", 5, 256));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "no wait on a broken link";
  StreamIds ids;
  EXPECT_FALSE(OpenStream(*pair.link, &ids, "shell:true"));
  stop = true;
  tv.join();
  EXPECT_TRUE(ReadAvailable(pair.tv.get()).empty())
      << "after the first OPEN the TV gets nothing: no close, no second OPEN";
}

// A command past its time limit: the query closes its stream, and the TV's answer to that
// close tells a TV still at work from one that fell silent. Only silence breaks the link,
// and a silent TV costs the limit plus one wait for that answer, not another wait per query.
TEST(BrokenLink, AQueryPastItsLimitBreaksTheLinkOnlyWhenTheTVLeavesItsCloseUnanswered) {
  for (bool answers_close : {true, false}) {
    SCOPED_TRACE(answers_close ? "the TV answers the close" : "the TV fell silent");
    LinkPair pair;
    pair.link->version = kHostVersion;
    std::optional<PeerFrame> close, second_open;
    std::thread tv([&] {
      if (!ReadFrameFrom(pair.tv.get())) return;  // the OPEN
      WriteAllTo(pair.tv.get(), PeerMessage(kCommandOKAY, 7, 1));
      close = ReadFrameFrom(pair.tv.get());
      if (!answers_close) return;
      WriteAllTo(pair.tv.get(), PeerMessage(kCommandCLSE, 7, 1));
      second_open = ReadFrameFrom(pair.tv.get());
      WriteAllTo(pair.tv.get(), PeerMessage(kCommandOKAY, 8, 2));
    });

    const auto start = Clock::now();
    EXPECT_FALSE(FixedQuery(*pair.link, "sleep 60", 2, 256));
    const auto took = Clock::now() - start;
    EXPECT_EQ(pair.link->broken, !answers_close);
    // 2 s limit, up to 1 s overrun, 8 s for the close's answer; room for a loaded machine
    EXPECT_LT(took, std::chrono::seconds(answers_close ? 8 : 16));
    StreamIds ids;
    const auto again = Clock::now();
    EXPECT_EQ(OpenStream(*pair.link, &ids, "shell:true"), answers_close);
    if (!answers_close) {
      EXPECT_LT(Clock::now() - again, std::chrono::seconds(3)) << "no wait on a broken link";
    }
    tv.join();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->command, kCommandCLSE) << "the stream is closed at its limit";
    EXPECT_EQ(second_open.has_value(), answers_close);
    if (!answers_close) {
      EXPECT_TRUE(ReadAvailable(pair.tv.get()).empty()) << "nothing after the close";
    }
  }
}

// A stream open the TV never answers breaks the link (12 s), so later calls fail at once
// instead of waiting out their own deadlines on the same silent TV.
TEST(BrokenLink, AnOpenTheTVNeverAnswersBreaksTheLink) {
  LinkPair pair;
  pair.link->version = kHostVersion;
  StreamIds ids;
  EXPECT_FALSE(OpenStream(*pair.link, &ids, "shell:true"));
  EXPECT_TRUE(pair.link->broken);
  ReadAvailable(pair.tv.get());
  const auto start = Clock::now();
  EXPECT_FALSE(FixedQuery(*pair.link, "true", 5, 256));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "no wait on a broken link";
  EXPECT_TRUE(ReadAvailable(pair.tv.get()).empty()) << "nothing sent into a broken link";
}

}  // namespace
}  // namespace zentutv
