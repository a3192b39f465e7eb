// The TV's side of connecting, as a host sees it on the wire: tokens, signatures, the owner's
// prompt, remembered keys, the banner, and checksums by protocol version.

#include <gtest/gtest.h>

#include <functional>

#include "platform/cursor.h"
#include "tests/tvsim/host_key.h"
#include "tests/tvsim/raw_host.h"
#include "tests/tvsim/test_tv.h"

namespace tvsim_test {
namespace {

using Clock = std::chrono::steady_clock;
using tvsim::Approval;
using tvsim::WireEntry;
using zentutv::Bytes;

// The protocol's data_check is a plain sum of unsigned bytes, wrapping at 32 bits; "abc" gives 97
// + 98 + 99 = 294.
uint32_t Sum(const Bytes& payload) {
  uint32_t sum = 0;
  for (uint8_t byte : payload) sum += byte;
  return sum;
}

// Sends "CNXN" and expects the first token.
std::optional<Frame> StartAuth(RawHost& host) {
  // AUTH type 1 carries a token, which must be 20 bytes, the length of a SHA-1 digest, because the
  // host signs it as one. Anything else counts as failure, including a banner sent without asking
  // for a key.
  if (!host.SendConnect()) return std::nullopt;
  std::optional<Frame> token = host.Receive();
  if (!token || token->command != kAUTH || token->arg0 != 1 || token->payload.size() != 20) {
    return std::nullopt;
  }
  return token;
}

// Signs the token with `key`; the TV's answer.
std::optional<Frame> SignToken(RawHost& host, const Frame& token, const HostKey& key) {
  // AUTH type 2 carries a signature. An answer only means that the TV replied: a CNXN if it knows
  // the key, another token if not, so callers must look at the command.
  if (!host.Send(kAUTH, 2, 0, key.Sign(token.payload))) return std::nullopt;
  return host.Receive();
}

// AUTH type 3 carries the key's text with a closing NUL. No answer is awaited here, since the
// owner may take time or never agree.
bool OfferPublicKey(RawHost& host, const HostKey& key) {
  return host.Send(kAUTH, 3, 0, key.public_text + '\0');
}

TEST(Handshake, AnUnknownKeysSignatureGetsAFreshToken) {
  TestTV tv;
  ASSERT_TRUE(tv.Start()) << tv.error;
  std::optional<RawHost> host = RawHost::Connect(tv.port);
  ASSERT_TRUE(host);
  std::optional<Frame> token = StartAuth(*host);
  ASSERT_TRUE(token);
  std::optional<Frame> answer = SignToken(*host, *token, SharedHostKey());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->command, kAUTH);
  EXPECT_EQ(answer->arg0, 1u);
  ASSERT_EQ(answer->payload.size(), 20u);
  // A repeated token would let an old signature be used again, so the second one has to differ.
  EXPECT_NE(answer->payload, token->payload);
}

// Each case starts a new TV and goes through the whole exchange: a signature with an unknown key,
// the offer of that key, the owner's decision, and then a second connection that shows whether the
// decision was stored.
TEST(Handshake, TheOwnersAnswerDecidesAboutANewKey) {
  struct Case {
    const char* name;
    Approval approval;
    bool allowed;
    std::chrono::milliseconds at_least;
  };
  const Case cases[] = {
      {"auto", {Approval::Mode::kAuto, {}}, true, {}},
      {"after 400 ms",
       {Approval::Mode::kAfterDelay, std::chrono::milliseconds(400)},
       true,
       std::chrono::milliseconds(400)},
      {"never", {Approval::Mode::kNever, {}}, false, {}},
      {"reject", {Approval::Mode::kReject, {}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTV tv;
    tv.options.adbd.approval = c.approval;
    ASSERT_TRUE(tv.Start()) << tv.error;
    std::optional<RawHost> host = RawHost::Connect(tv.port);
    ASSERT_TRUE(host);
    std::optional<Frame> token = StartAuth(*host);
    ASSERT_TRUE(token);
    ASSERT_TRUE(SignToken(*host, *token, SharedHostKey()));  // refused: a new token
    // Taken before the key is sent, so the measured time includes the owner's whole delay and
    // cannot come out shorter than it.
    const Clock::time_point offered = Clock::now();
    ASSERT_TRUE(OfferPublicKey(*host, SharedHostKey()));
    EXPECT_TRUE(tv.Logged(WireEntry::Kind::kEvent, "owner prompt: Allow USB debugging?"));

    if (c.allowed) {
      std::optional<Frame> banner = host->Receive();
      ASSERT_TRUE(banner);
      EXPECT_EQ(banner->command, kCNXN);
      EXPECT_GE(Clock::now() - offered, c.at_least);
      EXPECT_TRUE(banner->text().starts_with("device::")) << banner->text();
    } else {
      // Both refusals look alike to the host: no banner and no message. The wait of 600 ms is
      // longer than the 400 ms delay of the approving case.
      EXPECT_TRUE(host->SilentFor(std::chrono::milliseconds(600)));
    }

    // A later connection signs with the same key; the TV knows it only if the owner allowed it.
    std::optional<RawHost> again = RawHost::Connect(tv.port);
    ASSERT_TRUE(again);
    std::optional<Frame> token2 = StartAuth(*again);
    ASSERT_TRUE(token2);
    std::optional<Frame> answer = SignToken(*again, *token2, SharedHostKey());
    ASSERT_TRUE(answer);
    // Here the signature alone must be enough for the banner if the key was stored. Otherwise the
    // TV sends a token again, as it did on the first connection.
    EXPECT_EQ(answer->command, c.allowed ? kCNXN : kAUTH);
  }
}

// The key is offered, the host leaves during the 200 ms before approval, and the TV is then
// restarted with an owner who never agrees.
TEST(Handshake, AnApprovedKeyIsRememberedAcrossRestartsEvenIfTheHostLeftMeanwhile) {
  TestTV tv;
  tv.options.adbd.approval = {Approval::Mode::kAfterDelay, std::chrono::milliseconds(200)};
  ASSERT_TRUE(tv.Start()) << tv.error;
  {
    std::optional<RawHost> impatient = RawHost::Connect(tv.port);
    ASSERT_TRUE(impatient);
    std::optional<Frame> token = StartAuth(*impatient);
    ASSERT_TRUE(token);
    // The offer follows the token directly, without a signature first; the TV has to accept that
    // order too.
    ASSERT_TRUE(OfferPublicKey(*impatient, SharedHostKey()));
  }  // gone before the owner answers
  // This has to come before the stop below: a TV stopped before the approval would have no key to
  // remember.
  ASSERT_TRUE(tv.Logged(WireEntry::Kind::kEvent, "key remembered"));

  tv.simulator.Stop();
  // With approval now impossible, a CNXN answer can come only from the key stored before the
  // restart.
  tv.options.adbd.approval = {Approval::Mode::kNever, {}};
  ASSERT_TRUE(tv.Start()) << tv.error;
  std::optional<RawHost> host = RawHost::Connect(tv.port);
  ASSERT_TRUE(host);
  std::optional<Frame> token = StartAuth(*host);
  ASSERT_TRUE(token);
  std::optional<Frame> answer = SignToken(*host, *token, SharedHostKey());
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->command, kCNXN);
}

// With authentication off, CNXN is answered by CNXN straight away. Its arg0 is the TV's version
// and arg1 the largest payload the TV takes, so both are set to chosen values before the start.
TEST(Handshake, WithoutAuthTheBannerComesAtOnceWithTheTVsVersionAndMaximum) {
  TestTV tv;
  tv.options.adbd.require_auth = false;
  tv.options.adbd.version = 0x01000000;
  tv.options.adbd.max_payload = 4096;
  ASSERT_TRUE(tv.Start()) << tv.error;
  std::optional<RawHost> host = RawHost::Connect(tv.port);
  ASSERT_TRUE(host);
  ASSERT_TRUE(host->SendConnect());
  std::optional<Frame> banner = host->Receive();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->command, kCNXN);
  EXPECT_EQ(banner->arg0, 0x01000000u);
  EXPECT_EQ(banner->arg1, 4096u);
  EXPECT_EQ(banner->text(), tv.simulator.device().Banner());
  // At version 0x01000000 the banner is expected to carry no feature list.
  EXPECT_EQ(banner->text().find("features="), std::string::npos);
}

// The lower of the two versions counts, and checksums are dropped from 0x01000001 on. One side at
// 0x01000000 is therefore enough to bring them back for both directions.
TEST(Handshake, ChecksumsFollowTheAgreedVersionBothWays) {
  struct Case {
    const char* name;
    uint32_t tv_version;
    uint32_t host_version;
    bool checksums;
  };
  const Case cases[] = {
      {"both without", 0x01000001, 0x01000001, false},
      {"TV with", 0x01000000, 0x01000001, true},
      {"host with", 0x01000001, 0x01000000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTV tv;
    tv.options.adbd.version = c.tv_version;
    ASSERT_TRUE(tv.Start()) << tv.error;
    std::optional<RawHost> host = RawHost::Connect(tv.port);
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->SendConnect(c.host_version));
    std::optional<Frame> token = host->Receive();
    ASSERT_TRUE(token);
    // The TV has the host's version from CNXN before it sends this first token, so the token must
    // already follow the agreed rule.
    EXPECT_EQ(token->data_check, c.checksums ? Sum(token->payload) : 0u);

    // A signature with data_check 0: refused where checksums count, answered otherwise.
    ASSERT_TRUE(host->Send(kAUTH, 2, 0, SharedHostKey().Sign(token->payload), false));
    if (c.checksums) {
      EXPECT_TRUE(host->ClosedWithin(std::chrono::seconds(5)));
      EXPECT_TRUE(tv.Logged(WireEntry::Kind::kHostError, "wrong checksum on AUTH"));
    } else {
      std::optional<Frame> answer = host->Receive();
      ASSERT_TRUE(answer);
      // The key is unknown to this TV, so acceptance of the message shows as a new token, not as a
      // banner.
      EXPECT_EQ(answer->command, kAUTH);
    }
  }
}

// Each case breaks one rule on a new connection. The TV must both close the connection and log the
// reason, so that a close for some other cause does not pass.
TEST(Handshake, MalformedHostMessagesEndTheConnection) {
  struct Case {
    const char* name;
    std::function<bool(RawHost&)> send;
    const char* logged;
  };
  const Case cases[] = {
      {"wrong magic",
       [](RawHost& host) {
         // A header is six 32-bit words, 24 bytes: command, two arguments, length, checksum,
         // magic. The last must be the command with all bits inverted; here it is the command
         // itself. The words are written by hand to get a header with that one error.
         Bytes header;
         for (uint32_t word : {kCNXN, 0x01000001u, 65536u, 0u, 0u, kCNXN}) {
           zentutv::AppendU32LE(header, word);
         }
         return host.SendBytes(header);
       },
       "wrong magic"},
      {"payload above the TV's maximum",
       [](RawHost& host) { return host.Send(kCNXN, 0x01000001, 65536, Bytes(4097, 'x')); },
       "exceeds the maximum"},
      {"zero maximum payload", [](RawHost& host) { return host.Send(kCNXN, 0x01000001, 0); },
       "maximum payload of 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTV tv;
    // The low limit lets a payload of 4097 bytes, one too many, trigger the length check. The
    // 65536 in those messages is the host's own maximum and has no part in it.
    tv.options.adbd.max_payload = 4096;
    ASSERT_TRUE(tv.Start()) << tv.error;
    std::optional<RawHost> host = RawHost::Connect(tv.port);
    ASSERT_TRUE(host);
    ASSERT_TRUE(c.send(*host));
    EXPECT_TRUE(host->ClosedWithin(std::chrono::seconds(5)));
    EXPECT_TRUE(tv.Logged(WireEntry::Kind::kHostError, c.logged));
  }
}

}  // namespace
}  // namespace tvsim_test
