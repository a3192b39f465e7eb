// The wireless-debugging connect port as a host sees it: "STLS" instead of a token, TLS 1.3
// that lets in only authorized client keys, then ADB inside TLS; the TV's own TLS key.

#include <gtest/gtest.h>

#include <functional>

#include "platform/cursor.h"
#include "tests/tvsim/file_util.h"
#include "tests/tvsim/host_key.h"
#include "tests/tvsim/tls_client.h"
#include "tests/tvsim/tls_relay.h"
#include "tests/tvsim/wireless_tv.h"

namespace tvsim_test {
namespace {

using tvsim::WireEntry;

// Works out the ADB checksum apart from the simulator's code, as the plain sum of the bytes: "hi"
// gives 104 + 105 = 209.
uint32_t Sum(const zentutv::Bytes& payload) {
  uint32_t sum = 0;
  for (uint8_t byte : payload) sum += byte;
  return sum;
}

// A TV whose connect port knows `key` from the start.
void AuthorizeForWireless(TestTV& tv, const HostKey& key) {
  // Must come before Start, which passes the options to the simulator.
  tv.options.wireless.authorized_keys.push_back(key.public_text);
}

TEST(WirelessConnect, StlsThenTlsThenTheBannerAndAShellInsideTls) {
  TestTV tv;
  AskForWirelessPorts(tv);
  AuthorizeForWireless(tv, SharedHostKey("paired@host"));
  // Both values lie below what the client announces in its CNXN, 0x01000001 and 65536, so the
  // banner shows whether the TV answers with its own.
  tv.options.adbd.version = 0x01000000;
  tv.options.adbd.max_payload = 4096;
  ASSERT_TRUE(tv.Start()) << tv.error;

  Frame start_tls;
  std::string why;
  std::optional<TlsClient> tls =
      ConnectWithStartTls(TlsPort(tv), &SharedHostKey("paired@host"), &start_tls, &why);
  // Checked before `tls` itself: the header is filled in even when a later step fails, so a wrong
  // STLS is reported in detail.
  EXPECT_EQ(start_tls.command, kSTLS);
  EXPECT_EQ(start_tls.arg0, 0x01000000u);
  EXPECT_EQ(start_tls.arg1, 0u);
  EXPECT_EQ(start_tls.data_length, 0u);
  EXPECT_EQ(start_tls.magic, kSTLS ^ 0xFFFFFFFF);
  ASSERT_TRUE(tls) << why;
  EXPECT_EQ(SSL_version(tls->ssl()), TLS1_3_VERSION);

  // The session moves into the relay's thread, and `tls` must not be used after this. From here on
  // `host` speaks ordinary ADB messages while the relay carries them through TLS.
  auto [relay, host] = TlsRelay::Start(std::move(*tls));
  std::optional<Frame> banner = host.Receive();
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->command, kCNXN);
  EXPECT_EQ(banner->arg0, 0x01000000u);
  EXPECT_EQ(banner->arg1, 4096u);
  EXPECT_EQ(banner->text(), tv.simulator.device().Banner());
  // The host's plain "CNXN" said 0x01000001; the lower version, with checksums, holds.
  EXPECT_EQ(banner->data_check, Sum(banner->payload));

  std::optional<Frame> opened = host.Open("shell:echo over tls");
  ASSERT_TRUE(opened);
  ASSERT_EQ(opened->command, kOKAY);
  // The arg0 of the TV's OKAY is its own id for the stream, which tells the stream's data and
  // close apart.
  EXPECT_EQ(host.ReadUntilClose(opened->arg0), "over tls\n");
  // The TV logs on its own threads, so these checks wait for the entry instead of looking once.
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kEvent, "TLS client key paired@host authorized"));
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kEvent, "TLS handshake done"));
}

TEST(WirelessConnect, AClientTheTVDoesNotKnowFailsAtItsFirstRead) {
  struct Case {
    const char* name;
    const HostKey* key;
    const char* logged;
  };
  // Both cases run against a TV that does authorize another key, so the refusal is due to what
  // this client presents and not to an empty list.
  const Case cases[] = {
      {"unknown key", &SharedHostKey("stranger@host"), "TLS client key not authorized"},
      {"no certificate", nullptr, "PEER_DID_NOT_RETURN_A_CERTIFICATE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTV tv;
    AskForWirelessPorts(tv);
    AuthorizeForWireless(tv, SharedHostKey("paired@host"));
    ASSERT_TRUE(tv.Start()) << tv.error;
    Frame start_tls;
    std::string why;
    // TLS 1.3: the client's handshake completes before the TV has seen its certificate.
    std::optional<TlsClient> tls = ConnectWithStartTls(TlsPort(tv), c.key, &start_tls, &why);
    ASSERT_TRUE(tls) << why;
    uint8_t byte = 0;
    // The refusal has to be a failure, below 0, since a clean close_notify would give 0. The next
    // check rules out a TV that merely stayed silent, for which ReadSome also returns -1.
    EXPECT_LT(tls->ReadSome({&byte, 1}, std::chrono::seconds(5), &why), 0);
    EXPECT_NE(why, "timeout");
    EXPECT_TRUE(tv.Logged(WireEntry::Kind::kEvent, c.logged));
    EXPECT_TRUE(tv.Logged(WireEntry::Kind::kEvent, "TLS handshake failed"));
  }
}

// Each case breaks the exchange before TLS starts, so no key needs to be authorized. The TV must
// both drop the connection and log the reason as the host's error.
TEST(WirelessConnect, HostsThatLeaveTheStlsRoadAreDropped) {
  struct Case {
    const char* name;
    std::function<bool(RawHost&)> send;
    const char* logged;
  };
  const Case cases[] = {
      {"no CNXN first",
       [](RawHost& host) { return host.Send(kOPEN, 1, 0, std::string_view("shell:ls")); },
       "OPEN before \"CNXN\""},
      {"AUTH instead of STLS",
       [](RawHost& host) {
         std::optional<Frame> start_tls;
         // The steps are chained so that AUTH goes out only after a real STLS has come; if an
         // earlier step fails, the case fails at its ASSERT instead of testing something else.
         return host.SendConnect() && (start_tls = host.Receive()) && start_tls->command == kSTLS &&
                host.Send(kAUTH, 3, 0, std::string_view("k"));
       },
       "AUTH where \"STLS\" was due"},
      {"wrong magic",
       [](RawHost& host) {
         zentutv::Bytes header;
         // The header is built by hand to get a bad last word: it repeats kCNXN where the
         // bit-flipped command belongs. The other five words are in order, so the magic alone is
         // at fault.
         for (uint32_t word : {kCNXN, 0x01000001u, 65536u, 0u, 0u, kCNXN}) {
           zentutv::AppendU32LE(header, word);
         }
         return host.SendBytes(header);
       },
       "wrong magic on CNXN before TLS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTV tv;
    AskForWirelessPorts(tv);
    ASSERT_TRUE(tv.Start()) << tv.error;
    std::optional<RawHost> host = RawHost::Connect(TlsPort(tv));
    ASSERT_TRUE(host);
    ASSERT_TRUE(c.send(*host));
    EXPECT_TRUE(host->ClosedWithin(std::chrono::seconds(5)));
    EXPECT_TRUE(tv.Logged(WireEntry::Kind::kHostError, c.logged));
  }
}

// A count of 1 hits the banner in both cases, so the STLS sent in plain before it does not count
// as a message.
TEST(WirelessConnect, MessageFaultsApplyInsideTls) {
  struct Case {
    const char* name;
    std::function<void(tvsim::Faults&)> set;
    std::function<void(RawHost&)> check;
  };
  const Case cases[] = {
      {"wrong magic on the banner", [](tvsim::Faults& f) { f.bad_magic_at = 1; },
       [](RawHost& host) {
         std::optional<Frame> banner = host.Receive();
         ASSERT_TRUE(banner);
         EXPECT_EQ(banner->command, kCNXN);
         EXPECT_NE(banner->magic, kCNXN ^ 0xFFFFFFFF);
       }},
      {"close after the banner", [](tvsim::Faults& f) { f.close_after_messages = 1; },
       [](RawHost& host) {
         std::optional<Frame> banner = host.Receive();
         ASSERT_TRUE(banner);
         EXPECT_EQ(banner->command, kCNXN);
         EXPECT_TRUE(host.ClosedWithin(std::chrono::seconds(5)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTV tv;
    AskForWirelessPorts(tv);
    AuthorizeForWireless(tv, SharedHostKey());
    // Faults belong to the options too and have to be set before Start.
    c.set(tv.options.adbd.faults);
    ASSERT_TRUE(tv.Start()) << tv.error;
    Frame start_tls;
    std::string why;
    std::optional<TlsClient> tls =
        ConnectWithStartTls(TlsPort(tv), &SharedHostKey(), &start_tls, &why);
    ASSERT_TRUE(tls) << why;
    auto [relay, host] = TlsRelay::Start(std::move(*tls));
    // A failed ASSERT inside the lambda leaves just the lambda, so the check is the last step of
    // the round.
    c.check(host);
  }
}

// The digest of the TV's key as one TLS connection shows it; empty when none came.
std::string TVKeyDigest(const TestTV& tv) {
  // Works without authorizing the host's key: the client's handshake ends, with the TV's
  // certificate in hand, before the TV judges the client's.
  Frame start_tls;
  std::string why;
  std::optional<TlsClient> tls =
      ConnectWithStartTls(TlsPort(tv), &SharedHostKey(), &start_tls, &why);
  return tls && tls->server_certificate() ? KeyDigest(tls->server_certificate()) : "";
}

// Follows one state directory through four starts: create the key, keep it, replace it, keep the
// replacement. Each start reads the options anew, and the simulator is stopped before each change.
TEST(WirelessConnect, TheTVKeepsItsKeyUntilANewStateOrTheNewKeySwitch) {
  TestTV tv;
  AskForWirelessPorts(tv);
  ASSERT_TRUE(tv.Start()) << tv.error;
  const std::string first = TVKeyDigest(tv);
  // The length check matters because TVKeyDigest gives an empty string on failure, and two
  // failures would otherwise compare equal below.
  ASSERT_EQ(first.size(), 64u);

  tv.simulator.Stop();
  ASSERT_TRUE(tv.Start()) << tv.error;
  EXPECT_EQ(TVKeyDigest(tv), first) << "a restart keeps the key";

  tv.simulator.Stop();
  tv.options.wireless.tls_new_key = true;
  ASSERT_TRUE(tv.Start()) << tv.error;
  const std::string renewed = TVKeyDigest(tv);
  ASSERT_EQ(renewed.size(), 64u);
  EXPECT_NE(renewed, first) << "--tls-new-key";
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kEvent, "TV has a new TLS key"));

  tv.simulator.Stop();
  // With the switch off again, a match with `renewed` shows that the replacement was stored and
  // not just used for one run.
  tv.options.wireless.tls_new_key = false;
  ASSERT_TRUE(tv.Start()) << tv.error;
  EXPECT_EQ(TVKeyDigest(tv), renewed) << "the new key is the one kept";

  // A second TestTV has its own temporary directory and so must make a key of its own.
  TestTV other;
  AskForWirelessPorts(other);
  ASSERT_TRUE(other.Start()) << other.error;
  const std::string fresh = TVKeyDigest(other);
  ASSERT_EQ(fresh.size(), 64u);
  EXPECT_NE(fresh, first);
  EXPECT_NE(fresh, renewed);
}

TEST(WirelessConnect, TheTVsKeyFileIsTheOwnersAlone) {
  TestTV tv;
  AskForWirelessPorts(tv);
  ASSERT_TRUE(tv.Start()) << tv.error;
  const std::filesystem::perms perms =
      std::filesystem::status(tv.options.state_dir / "adb_tls_key.der").permissions();
  // Keeps the group and other bits alone: mode 0600 leaves nothing, while 0640 would leave the
  // group's read bit and fail.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

}  // namespace
}  // namespace tvsim_test
