// The pairing port as a host sees it: TLS, SPAKE2 over the code, sealed peer infos both ways,
// the key authorized for the connect port; wrong codes, the window, bad packets and the
// TV's faults on demand.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <thread>

#include "platform/cursor.h"
#include "tests/tvsim/file_util.h"
#include "tests/tvsim/host_key.h"
#include "tests/tvsim/pairing_client.h"
#include "tests/tvsim/tls_client.h"
#include "tests/tvsim/tls_relay.h"
#include "tests/tvsim/wireless_tv.h"

namespace tvsim_test {
namespace {

using tvsim::WireEntry;
using zentutv::Bytes;

// The key's base64 record is among the keys the connect port lets in.
bool Authorized(const TestTV& tv, const HostKey& key) {
  const std::string base64 = key.public_text.substr(0, key.public_text.find(' '));
  return ReadFile(tv.simulator.wireless_keys_file()).value_or("").find(base64) != std::string::npos;
}

// Whether the connect port lets `key` in: the banner comes inside TLS.
bool ConnectPortLetsIn(const TestTV& tv, const HostKey& key) {
  Frame start_tls;
  std::string why;
  std::optional<TlsClient> tls = ConnectWithStartTls(TlsPort(tv), &key, &start_tls, &why);
  if (!tls) return false;
  auto [relay, host] = TlsRelay::Start(std::move(*tls));
  std::optional<Frame> banner = host.Receive();
  return banner && banner->command == kCNXN;
}

TEST(Pairing, TheRightCodeAuthorizesTheKeyAndBringsTheGuid) {
  TestTV tv;
  AskForWirelessPorts(tv);
  ASSERT_TRUE(tv.Start()) << tv.error;
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kEvent, "pairing code 123456"));
  const HostKey& phone = SharedHostKey("phone@lan");
  ASSERT_FALSE(ConnectPortLetsIn(tv, phone));

  const PairingResult result = PairWith(PairPort(tv), kPairingCode, phone);
  ASSERT_TRUE(result.tls) << result.why;
  ASSERT_TRUE(result.spake);
  EXPECT_EQ(result.spake->version, 1);
  EXPECT_EQ(result.spake->type, 0);
  EXPECT_EQ(result.spake->payload.size(), 32u);
  ASSERT_TRUE(result.reply) << result.why;
  EXPECT_EQ(result.reply->version, 1);
  EXPECT_EQ(result.reply->type, 1);
  EXPECT_EQ(result.reply->payload.size(), 8192u + 16u);
  ASSERT_TRUE(result.info) << result.why;
  ASSERT_EQ(result.info->size(), 8192u);
  EXPECT_EQ((*result.info)[0], 1);  // a device GUID
  const std::optional<std::string> guid = PeerInfoText(*result.info);
  ASSERT_TRUE(guid);
  EXPECT_TRUE(guid->starts_with("adb-")) << *guid;
  EXPECT_GT(guid->size(), 4u);
  EXPECT_TRUE(std::all_of(result.info->begin() + 1 + static_cast<ptrdiff_t>(guid->size()),
                          result.info->end(), [](uint8_t byte) { return byte == 0; }));

  EXPECT_TRUE(Authorized(tv, phone));
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kEvent, "paired: key phone@lan"));
  EXPECT_TRUE(ConnectPortLetsIn(tv, phone));

  // The TV keeps its GUID and the paired key across a restart.
  tv.simulator.Stop();
  ASSERT_TRUE(tv.Start()) << tv.error;
  EXPECT_TRUE(ConnectPortLetsIn(tv, phone));
  const PairingResult again = PairWith(PairPort(tv), kPairingCode, phone);
  ASSERT_TRUE(again.info) << again.why;
  EXPECT_EQ(PeerInfoText(*again.info), guid);
}

TEST(Pairing, AWrongCodeGetsNoAnswerAndAuthorizesNothing) {
  TestTV tv;
  AskForWirelessPorts(tv);
  ASSERT_TRUE(tv.Start()) << tv.error;
  const HostKey& phone = SharedHostKey("phone@lan");

  const PairingResult result = PairWith(PairPort(tv), "654321", phone);
  ASSERT_TRUE(result.tls) << result.why;
  EXPECT_TRUE(result.spake);  // SPAKE2 itself cannot tell; the sealed peer info can
  EXPECT_FALSE(result.reply);
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kEvent, "pairing failed: wrong code"));
  EXPECT_FALSE(Authorized(tv, phone));
  EXPECT_FALSE(ConnectPortLetsIn(tv, phone));
}

TEST(Pairing, AfterTheWindowThePortClosesConnectionsAtOnce) {
  TestTV tv;
  AskForWirelessPorts(tv);
  tv.options.wireless.pair_window = std::chrono::milliseconds(1500);
  ASSERT_TRUE(tv.Start()) << tv.error;
  std::string why;
  EXPECT_TRUE(PairingClient::Connect(PairPort(tv), SharedHostKey(), &why)) << why;

  std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  std::optional<zentutv::UniqueFd> socket = ConnectTcp(PairPort(tv));
  ASSERT_TRUE(socket);
  RawHost raw = RawHost::Adopt(std::move(*socket));
  EXPECT_TRUE(raw.ClosedWithin(std::chrono::seconds(2)));
  EXPECT_FALSE(PairWith(PairPort(tv), kPairingCode, SharedHostKey()).tls);
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kEvent, "refused: the pairing window is over"));
}

TEST(Pairing, TheTVsFaultsShowInItsReply) {
  struct Case {
    const char* name;
    std::function<void(tvsim::PairingFaults&)> set;
    const char* logged;
    std::function<void(const PairingResult&)> check;
  };
  const Case cases[] = {
      {"peer info in a SPAKE2 packet", [](tvsim::PairingFaults& f) { f.reply_wrong_type = true; },
       "peer info sent as a SPAKE2 packet",
       [](const PairingResult& r) {
         ASSERT_TRUE(r.reply);
         EXPECT_EQ(r.reply->type, 0);
         ASSERT_TRUE(r.info) << r.why;
         EXPECT_TRUE(PeerInfoText(*r.info).value_or("").starts_with("adb-"));
       }},
      {"empty GUID", [](tvsim::PairingFaults& f) { f.empty_guid = true; }, "empty GUID",
       [](const PairingResult& r) {
         ASSERT_TRUE(r.info) << r.why;
         EXPECT_EQ((*r.info)[0], 1);
         EXPECT_EQ(PeerInfoText(*r.info), "");
       }},
      {"GUID without NUL", [](tvsim::PairingFaults& f) { f.guid_without_nul = true; },
       "GUID without a terminating NUL",
       [](const PairingResult& r) {
         ASSERT_TRUE(r.info) << r.why;
         ASSERT_EQ(r.info->size(), 8192u);
         EXPECT_FALSE(PeerInfoText(*r.info));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTV tv;
    AskForWirelessPorts(tv);
    c.set(tv.options.wireless.pair_faults);
    ASSERT_TRUE(tv.Start()) << tv.error;
    const PairingResult result = PairWith(PairPort(tv), kPairingCode, SharedHostKey());
    ASSERT_TRUE(result.tls) << result.why;
    c.check(result);
    EXPECT_TRUE(tv.Logged(WireEntry::Kind::kFault, c.logged));
    // The fault is in the reply only: the key was authorized before it.
    EXPECT_TRUE(Authorized(tv, SharedHostKey()));
  }
}

TEST(Pairing, APortWithoutTlsWritesPlainBytesAndCloses) {
  TestTV tv;
  AskForWirelessPorts(tv);
  tv.options.wireless.pair_faults.no_tls = true;
  ASSERT_TRUE(tv.Start()) << tv.error;
  std::string why;
  EXPECT_FALSE(PairingClient::Connect(PairPort(tv), SharedHostKey(), &why));
  EXPECT_FALSE(why.empty());

  // What a raw TCP client gets: bytes that open no TLS record (0x16), then the end.
  std::optional<zentutv::UniqueFd> socket = ConnectTcp(PairPort(tv));
  ASSERT_TRUE(socket);
  std::string received;
  char buffer[256];
  ssize_t count = 0;
  while ((count = recv(socket->get(), buffer, sizeof buffer, 0)) > 0)
    received.append(buffer, count);
  EXPECT_EQ(count, 0);
  ASSERT_FALSE(received.empty());
  EXPECT_NE(received[0], 0x16);
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kFault, "without TLS"));
  EXPECT_FALSE(Authorized(tv, SharedHostKey()));
}

TEST(Pairing, PacketsTheTVMustRefuseEndTheConnection) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* logged;
  };
  auto header = [](uint8_t version, uint8_t type, uint32_t size) {
    Bytes out = {version, type};
    zentutv::AppendU32BE(out, size);
    return out;
  };
  const Case cases[] = {
      {"size 0", header(1, 0, 0), "pairing packet size 0"},
      {"size above 16384", header(1, 0, 16385), "pairing packet size 16385"},
      {"little-endian size", header(1, 0, 0x20000000), "pairing packet size 536870912"},
      {"version 2", header(2, 0, 32), "pairing packet version 2"},
      {"unknown type", header(1, 7, 32), "pairing packet type 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTV tv;
    AskForWirelessPorts(tv);
    ASSERT_TRUE(tv.Start()) << tv.error;
    std::string why;
    std::optional<PairingClient> client =
        PairingClient::Connect(PairPort(tv), SharedHostKey(), &why);
    ASSERT_TRUE(client) << why;
    ASSERT_TRUE(client->SendBytes(c.bytes));
    EXPECT_TRUE(client->tls().EndsWithoutData());
    EXPECT_TRUE(tv.Logged(WireEntry::Kind::kHostError, c.logged));
  }
}

TEST(Pairing, PeerInfoBeforeSpake2IsRefused) {
  TestTV tv;
  AskForWirelessPorts(tv);
  ASSERT_TRUE(tv.Start()) << tv.error;
  std::string why;
  std::optional<PairingClient> client = PairingClient::Connect(PairPort(tv), SharedHostKey(), &why);
  ASSERT_TRUE(client) << why;
  ASSERT_TRUE(client->SendPacket(1, Bytes(8208, 0)));
  EXPECT_TRUE(client->tls().EndsWithoutData());
  EXPECT_TRUE(tv.Logged(WireEntry::Kind::kHostError, "type 1 where type 0 was due"));
}

TEST(Pairing, TheCodeMustBeSixDigits) {
  for (const char* code : {"", "12345", "1234567", "12a456"}) {
    SCOPED_TRACE(code);
    TestTV tv;
    AskForWirelessPorts(tv);
    tv.options.wireless.pair_code = code;
    EXPECT_FALSE(tv.Start());
    EXPECT_NE(tv.error.find("six digits"), std::string::npos) << tv.error;
  }
}

}  // namespace
}  // namespace tvsim_test
