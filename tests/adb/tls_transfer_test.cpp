#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>

#include "adb/frame.h"
#include "adb/transfer.h"
#include "tests/support/tls_pair.h"

namespace zentutv {
namespace {

using Clock = std::chrono::steady_clock;

TEST(TransferTLS, FramesCrossTheSessionBothWays) {
  TLSLinkPair tls;
  TVLink& link = *tls.pair.link;
  link.version = kHostVersion;
  const Bytes payload(40000, 0x33);  // larger than one TLS record
  ASSERT_TRUE(SendFrame(link, kCommandWRTE, 1, 2, payload));
  Bytes received(24 + payload.size());
  ASSERT_EQ(SSL_read(tls.server.get(), received.data(), 24), 24);
  size_t got = 24;
  while (got < received.size()) {
    int n =
        SSL_read(tls.server.get(), received.data() + got, static_cast<int>(received.size() - got));
    ASSERT_GT(n, 0);
    got += static_cast<size_t>(n);
  }
  EXPECT_EQ(Bytes(received.begin() + 24, received.end()), payload);

  Bytes answer = RawHeader(kCommandOKAY, 2, 1, 0, 0, kCommandOKAY ^ 0xFFFFFFFFu);
  ASSERT_EQ(SSL_write(tls.server.get(), answer.data(), static_cast<int>(answer.size())), 24);
  FrameHeader header;
  auto okay = ReceiveFrame(link, &header, 2);
  ASSERT_TRUE(okay);
  EXPECT_EQ(header.command, kCommandOKAY);
}

TEST(TransferTLS, SilentPeerFailsAtTheDeadline) {
  TLSLinkPair tls;
  FrameHeader header;
  const auto start = Clock::now();
  EXPECT_FALSE(ReceiveFrame(*tls.pair.link, &header, 1));
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(990));
  EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(TransferTLS, ClosedSessionFailsAtOnce) {
  TLSLinkPair tls;
  SSL_shutdown(tls.server.get());
  tls.pair.tv.reset();
  FrameHeader header;
  const auto start = Clock::now();
  EXPECT_FALSE(ReceiveFrame(*tls.pair.link, &header, 15));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "at once, not at the 15 s time-out";
}

}  // namespace
}  // namespace zentutv
