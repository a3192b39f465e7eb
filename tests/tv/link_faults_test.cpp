// How connections, streams and pairings end when the TV or the network misbehaves: against
// the simulated TV, or an address nothing answers on, in a private network.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <vector>

#include "adb/host_key.h"
#include "adb/pair_wireless.h"
#include "adb/pairing_handover.h"
#include "adb/shell_query.h"
#include "adb/wireless_pin.h"
#include "tests/tv/phone.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kConnectPort = 37002;
constexpr uint16_t kPairPort = 37001;
constexpr char kCode[] = "482913";
constexpr char kNoEncryptedConnection[] =
    "电视未完成加密连接。请确认使用无线调试首页的连接端口，必要时重新配对。";

// The hand-over is process-wide; a test that sets it leaves none behind.
struct HandoverReset {
  ~HandoverReset() { ClearHandover(); }
};

// The phone's public-key text as the TV stores it after a pairing.
std::string PhoneKeyText(Phone& phone) {
  std::optional<RSAKey> key = CopyAuthKey(*phone.stores().keychain);
  std::optional<Bytes> text = key ? HostPublicKeyText(*key) : std::nullopt;
  if (!text) return {};
  std::string out(text->begin(), text->end());
  if (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

struct TLSRefusal {
  const char* name;
  std::function<void(tvsim::SimulatorOptions&)> tweak;
  bool tv_knows_phone;  // whether the TV lets the phone's key in
};

void PrintTo(const TLSRefusal& c, std::ostream* out) {
  *out << c.name;
}

class EncryptedConnection : public ::testing::TestWithParam<TLSRefusal> {};

// Right after a pairing any TV key is taken, so only the TLS session itself can fail here.
TEST_P(EncryptedConnection, FailsWithTheUnfinishedEncryptionMessage) {
  const TLSRefusal& c = GetParam();
  IN_PRIVATE_NET([&] {
    HandoverReset reset;
    Phone phone;
    LanTV tv;
    tv.options.wireless.tls_listen = tvsim::Endpoint{kTVHost, kConnectPort};
    if (c.tv_knows_phone) tv.options.wireless.authorized_keys = {PhoneKeyText(phone)};
    c.tweak(tv.options);
    ASSERT_TRUE(tv.Start()) << tv.error;
    RecordPairing(kTVHost);

    Reported result =
        phone.Run(kTVHost, kConnectPort,
                  [](TVLink&, const Progress&, OperationOutcome& outcome) { outcome.ok = true; });
    EXPECT_FALSE(result.outcome->ok);
    EXPECT_EQ(result.outcome->message, kNoEncryptedConnection);
    EXPECT_FALSE(ReadWirelessPin(phone.store(), kTVHost).key) << "nothing is pinned";
    EXPECT_EQ(WirelessHandover().PendingWirelessHost, kTVHost) << "the hand-over is not used up";
  });
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncryptedConnection,
    ::testing::Values(TLSRefusal{"tv_speaks_tls12_only",
                                 [](auto& o) { o.wireless.tls12_connect = true; }, true},
                      // In TLS 1.3 the client's handshake ends before the TV has judged its
                      // certificate; the refusal arrives at the first read.
                      TLSRefusal{"tv_refuses_the_phones_certificate", [](auto&) {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A listener that never accepts, with its queue full: further SYNs are dropped, as on an
// address where nothing answers.
struct Blackhole {
  UniqueFd listener;
  std::vector<UniqueFd> fillers;

  bool Open(const char* address, uint16_t port) {
    listener = UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    inet_pton(AF_INET, address, &where.sin_addr);
    if (bind(listener.get(), reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        listen(listener.get(), 0) != 0) {
      return false;
    }
    // Connect until one connection no longer completes: from then on the queue is full.
    for (int i = 0; i < 8; ++i) {
      UniqueFd filler(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
      connect(filler.get(), reinterpret_cast<sockaddr*>(&where), sizeof where);
      pollfd entry{filler.get(), POLLOUT, 0};
      const bool completed = poll(&entry, 1, 300) == 1;
      fillers.push_back(std::move(filler));
      if (!completed) return true;
    }
    return false;
  }
};

TEST(Connecting, AnAddressThatDropsTheConnectionGivesTheConnectMessageAfterAboutEightSeconds) {
  IN_PRIVATE_NET([] {
    Blackhole blackhole;
    ASSERT_TRUE(blackhole.Open(kTVHost, 5555)) << "the listener's queue did not fill";
    Phone phone;
    const auto start = Clock::now();
    Reported result = phone.Run(kTVHost, 5555,
                                [](TVLink&, const Progress&, OperationOutcome& o) { o.ok = true; });
    const auto waited = Clock::now() - start;
    EXPECT_FALSE(result.outcome->ok);
    EXPECT_EQ(result.outcome->message,
              "连不上电视。请检查 iPhone 的本地网络权限，并核对电视显示的连接地址和端口。");
    EXPECT_GE(waited, std::chrono::seconds(7)) << "the connect waits its 8 s";
    EXPECT_LE(waited, std::chrono::seconds(12));
  });
}

TEST(Pairing, AFailedPairingLeavesAnEarlierHandoverAsItWas) {
  IN_PRIVATE_NET([] {
    HandoverReset reset;
    LanTV tv;
    tv.options.wireless.pair_listen = tvsim::Endpoint{kTVHost, kPairPort};
    tv.options.wireless.pair_code = kCode;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    RecordPairing(kTVHost);
    const int64_t deadline = WirelessHandover().PendingWirelessDeadline;

    std::optional<bool> paired;
    ZentuTVPairWireless(
        kTVHost, kPairPort, SecretBytes(AsBytes("111111")), {},
        [&](bool ok, const std::string&) { paired = ok; }, phone.stores());
    ASSERT_TRUE(
        phone.loop().RunUntil([&] { return paired.has_value(); }, std::chrono::seconds(30)));
    EXPECT_FALSE(*paired) << "the code was wrong";
    EXPECT_EQ(WirelessHandover().PendingWirelessHost, kTVHost);
    EXPECT_EQ(WirelessHandover().PendingWirelessDeadline, deadline);
  });
}

// Up to three late "CLSE"s of the stream before are skipped while a stream opens; a fourth
// message that is still one ends the opening.
TEST(Streams, AFourthLateCloseFailsTheOpening) {
  for (uint32_t late : {3u, 4u}) {
    SCOPED_TRACE(testing::Message() << late << " late closes");
    IN_PRIVATE_NET([&] {
      LanTV tv;
      tv.options.adbd.faults.late_closes = late;
      ASSERT_TRUE(tv.Start()) << tv.error;
      Phone phone;
      std::optional<std::string> first, second;
      Reported result =
          phone.Run(kTVHost, 5555, [&](TVLink& link, const Progress&, OperationOutcome& outcome) {
            first = SuccessfulQuery(link, "echo first", 5, 256);
            second = SuccessfulQuery(link, "echo second", 5, 256);
            outcome.ok = true;
          });
      ASSERT_TRUE(result.outcome->ok) << result.outcome->message.value_or("");
      EXPECT_EQ(first, "first") << "the first stream has no stream before it";
      EXPECT_EQ(second, late <= 3 ? std::optional<std::string>("second") : std::nullopt);
    });
  }
}

}  // namespace
}  // namespace zentutv
