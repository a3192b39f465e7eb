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
};

void PrintTo(const ReceiveFault& c, std::ostream* out) {
  *out << c.name;
}

class ReceiveFaults : public ::testing::TestWithParam<ReceiveFault> {};

TEST_P(ReceiveFaults, BreakTheLinkUnlessTheTVWasQuietBetweenMessages) {
  const ReceiveFault& c = GetParam();
  LinkPair pair;
  TVLink& link = *pair.link;
  link.version = kChecksumVersion;  // checksums are checked
  ASSERT_TRUE(WriteAllTo(pair.tv.get(), c.from_tv));
  if (c.then_closes) shutdown(pair.tv.get(), SHUT_WR);

  FrameHeader header;
  EXPECT_FALSE(ReceiveFrame(link, &header, 1));
  EXPECT_EQ(link.broken, c.breaks);

  EXPECT_EQ(SendFrame(link, kCommandOKAY, 1, 1), !c.breaks);
  EXPECT_EQ(ReadAvailable(pair.tv.get()).size(), c.breaks ? 0u : kFrameHeaderSize)
      << "a broken link sends nothing";
  if (c.then_closes) return;

  // A well-formed message now waiting is not read out of step with the one that failed.
  ASSERT_TRUE(WriteAllTo(pair.tv.get(), PeerMessage(kCommandOKAY, 7, 1)));
  const auto start = Clock::now();
  EXPECT_EQ(ReceiveFrame(link, &header, 5).has_value(), !c.breaks);
  EXPECT_LT(Clock::now() - start, milliseconds(500));
}

const Bytes kOkay = PeerMessage(kCommandOKAY, 7, 1);

INSTANTIATE_TEST_SUITE_P(
    Table, ReceiveFaults,
    ::testing::Values(
        ReceiveFault{"quiet_between_messages", {}, false, false},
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

TEST(BrokenLink, OverTLSAHeaderCutOffBreaksItAndSilenceDoesNot) {
  for (size_t sent : {size_t{0}, size_t{10}}) {
    SCOPED_TRACE(testing::Message() << sent << " header bytes sent");
    TLSLinkPair tls;
    TVLink& link = *tls.pair.link;
    if (sent > 0) {
      ASSERT_EQ(SSL_write(tls.server.get(), kOkay.data(), static_cast<int>(sent)), 10);
    }
    FrameHeader header;
    EXPECT_FALSE(ReceiveFrame(link, &header, 1));
    EXPECT_EQ(link.broken, sent > 0);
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
  EXPECT_LT(Clock::now() - start, milliseconds(200)) << "no wait on a broken link";
  StreamIds ids;
  EXPECT_FALSE(OpenStream(*pair.link, &ids, "shell:true"));
  stop = true;
  tv.join();
  EXPECT_TRUE(ReadAvailable(pair.tv.get()).empty())
      << "after the first OPEN the TV gets nothing: no close, no second OPEN";
}

}  // namespace
}  // namespace zentutv
