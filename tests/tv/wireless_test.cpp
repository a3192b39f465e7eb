// Pairing by code and wireless-debugging connections against the simulated TV's pairing and
// TLS connect ports.

#include <gtest/gtest.h>

#include <filesystem>

#include "adb/operation_flag.h"
#include "adb/pair_wireless.h"
#include "adb/pairing_handover.h"
#include "adb/wireless_pin.h"
#include "platform/clock.h"
#include "tests/tv/phone.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

// Pairing and connecting use separate listeners on the TV. WirelessTV opens both, and a test picks
// the step it exercises by the port it dials.
constexpr uint16_t kPairPort = 37001;
constexpr uint16_t kConnectPort = 37002;
constexpr char kCode[] = "482913";

// These texts are compared whole with EXPECT_EQ, so any change of wording or punctuation in the
// pairing code has to be repeated here.
constexpr char kBadForm[] = "请填写电视配对窗口的局域网 IPv4 地址、端口和六位配对码。";
constexpr char kPaired[] = "配对成功。请返回电视的无线调试首页，连接首页显示的端口。";
// One message covers a wrong code and a malformed reply from the TV, so the message alone does not
// tell those cases apart.
constexpr char kNotPassed[] = "配对未通过。请在电视上重新打开配对码窗口，核对新的端口和六位码。";
constexpr char kNoTLS[] = "电视没有完成加密配对，请核对配对端口并刷新电视上的配对码。";
constexpr char kPairFirst[] = "此电视需要先用「使用配对码」配对，再输入无线调试首页上的连接端口。";
constexpr char kKeyChanged[] = "电视的无线调试密钥已变化，请在电视上生成新配对码后重新配对。";

struct PairOutcome {
  bool ok = false;
  std::string message;
  std::vector<std::string> progress;
};

// Turns the callback-style pairing into a plain return value by running the phone's loop until the
// completion callback has stored an outcome. The callbacks share ownership of both buffers, so one
// that fires after the 30-second limit still writes to live memory.
PairOutcome Pair(Phone& phone, int64_t port, const std::string& code) {
  auto outcome = std::make_shared<std::optional<PairOutcome>>();
  auto progress = std::make_shared<std::vector<std::string>>();
  ZentuTVPairWireless(
      kTVHost, port, SecretBytes(AsBytes(code)),
      [progress](const std::string& text) { progress->push_back(text); },
      [outcome, progress](bool ok, const std::string& message) {
        *outcome = PairOutcome{ok, message, *progress};
      },
      phone.stores());
  // This has to be checked before the loop runs; afterwards a result delivered inside the call
  // would look just like one delivered later.
  EXPECT_FALSE(outcome->has_value()) << "never completes inside the call";
  EXPECT_TRUE(
      phone.loop().RunUntil([&] { return outcome->has_value(); }, std::chrono::seconds(30)));
  // After a timeout this yields ok=false with an empty message, so the caller's own checks fail
  // instead of reading an empty optional.
  return outcome->value_or(PairOutcome{});
}

// A TV with both wireless ports; `tweak` adjusts its options before it starts.
struct WirelessTV : LanTV {
  explicit WirelessTV(const std::function<void(tvsim::SimulatorOptions&)>& tweak = {}) {
    options.wireless.tls_listen = tvsim::Endpoint{kTVHost, kConnectPort};
    options.wireless.pair_listen = tvsim::Endpoint{kTVHost, kPairPort};
    options.wireless.pair_code = kCode;
    // An empty function tests false, and calling it would throw, so "{}" in the failure table
    // simply means a TV with the settings above.
    if (tweak) tweak(options);
  }
};

// Reports success just when the link carries TLS, so an ok outcome from this body also proves that
// the connection was encrypted.
OperationBody Succeed() {
  return [](TVLink& link, const Progress&, OperationOutcome& outcome) {
    outcome.ok = link.tls != nullptr;
  };
}

TEST(Pairing, FormIsCheckedBeforeAnythingElse) {
  IN_PRIVATE_NET([] {
    Phone phone;
    // The full-width digits are six characters but 18 bytes in UTF-8, so they cover input that
    // looks like a code without being six ASCII digits.
    for (const char* code : {"12345", "12345a", "１２３４５６", "", "1234567"}) {
      PairOutcome outcome = Pair(phone, kPairPort, code);
      EXPECT_EQ(outcome.message, kBadForm) << code;
      // Empty progress shows that the refusal came before the connecting step, which is announced
      // as soon as a pairing gets that far.
      EXPECT_TRUE(outcome.progress.empty());
    }
    // The code is valid here, so port 0 alone causes the refusal.
    EXPECT_EQ(Pair(phone, 0, kCode).message, kBadForm);
    // Six zeros pass the form; with nothing listening the connection is what fails.
    EXPECT_EQ(Pair(phone, kPairPort, "000000").message,
              "连不上配对端口。请保持电视的配对码窗口打开，并核对地址和端口。");
  });
}

TEST(Pairing, ThenTheFirstWirelessConnectionPinsTheKeyAndLaterOnesNeedThePinAlone) {
  IN_PRIVATE_NET([] {
    WirelessTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    PairOutcome paired = Pair(phone, kPairPort, kCode);
    ASSERT_TRUE(paired.ok) << paired.message;
    EXPECT_EQ(paired.message, kPaired);
    EXPECT_EQ(paired.progress, (std::vector<std::string>{"正在连接电视的无线调试配对端口…",
                                                         "正在验证电视显示的配对码…"}));
    // The flag must be clear again by now, because an operation that is still marked as running
    // keeps others from starting.
    EXPECT_FALSE(TVOperationActive());

    Reported first = phone.Run(kTVHost, kConnectPort, Succeed());
    ASSERT_TRUE(first.outcome->ok) << first.outcome->message.value_or("");
    EXPECT_EQ(first.progress,
              (std::vector<std::string>{"正在连接电视的调试端口…", "正在验证电视的无线调试连接…"}));
    WirelessPin pin = ReadWirelessPin(phone.store(), kTVHost);
    ASSERT_TRUE(pin.key);
    EXPECT_EQ(pin.port, kConnectPort);
    EXPECT_FALSE(WirelessHandover().PendingWirelessHost) << "the hand-over is used up";

    // What a later process has: the stored pin and no hand-over.
    Reported later = phone.Run(kTVHost, kConnectPort, Succeed());
    // With the hand-over used up, the stored pin is what lets this connection through.
    EXPECT_TRUE(later.outcome->ok) << later.outcome->message.value_or("");
    EXPECT_EQ(ReadWirelessPin(phone.store(), kTVHost).key, pin.key);
  });
}

TEST(Pairing, WithoutPinOrFreshPairingTheTVAsksToPairFirstBeforeAnyTLS) {
  IN_PRIVATE_NET([] {
    WirelessTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    // Pairing leaves a hand-over whose deadline is on the MonotonicMillis clock. Moving that
    // deadline one millisecond into the past expires it without any waiting.
    ASSERT_TRUE(Pair(phone, kPairPort, kCode).ok);
    // The 3-minute window has passed.
    WirelessHandover().PendingWirelessDeadline = MonotonicMillis() - 1;
    Reported late = phone.Run(kTVHost, kConnectPort, Succeed());
    EXPECT_EQ(late.outcome->message, kPairFirst);
    EXPECT_FALSE(ReadWirelessPin(phone.store(), kTVHost).key);
    // In ADB the host answers the TV's STLS with its own before the TLS handshake, so a count of
    // zero shows that the phone itself stopped first.
    EXPECT_EQ(tv.ReceivedAnywhere(kCommandSTLS), 0u) << "only the host's CNXN went out";
    // The hand-over is reached without going through the phone, so it can outlive this one;
    // clearing it keeps this pairing out of later tests.
    ClearHandover();
  });
}

TEST(Pairing, ConnectionWhosePinCannotBeSavedFailsAndARetryAfterTheFixWorks) {
  IN_PRIVATE_NET([] {
    WirelessTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    ASSERT_TRUE(Pair(phone, kPairPort, kCode).ok);
    // A folder where the settings file belongs cannot be read or replaced, even by root.
    const std::filesystem::path file = phone.store().file();
    // The call returns true just when it makes a new directory, so this also shows that pairing
    // alone had written no settings file.
    ASSERT_TRUE(std::filesystem::create_directory(file));

    Reported refused = phone.Run(kTVHost, kConnectPort, Succeed());
    EXPECT_FALSE(refused.outcome->ok);
    EXPECT_EQ(refused.outcome->message,
              "无法保存这台电视的加密密钥，连接未完成。请检查本机设置文件夹的权限后重试。");
    // In ADB a shell command or other service begins with an OPEN packet, so zero means that no
    // service was asked for.
    EXPECT_EQ(tv.ReceivedAnywhere(kCommandOPEN), 0u) << "nothing ran over the unpinned link";
    EXPECT_TRUE(std::filesystem::is_directory(file)) << "what stood there is left alone";

    // Once the folder is gone, the same pairing still admits the TV and its pin is saved.
    ASSERT_TRUE(std::filesystem::remove(file));
    Reported retried = phone.Run(kTVHost, kConnectPort, Succeed());
    EXPECT_TRUE(retried.outcome->ok) << retried.outcome->message.value_or("");
    EXPECT_TRUE(ReadWirelessPin(phone.store(), kTVHost).key);
    EXPECT_EQ(ReadWirelessPin(phone.store(), kTVHost).port, kConnectPort);
  });
}

TEST(Pairing, ChangedTVKeyIsRefusedUntilANewPairingAdmitsItOnce) {
  IN_PRIVATE_NET([] {
    TempDir state;
    Phone phone;
    KeyDigest first_key{};
    {
      // The block destroys the first TV before the second starts, as both listen on the same
      // address and ports. They share one state folder, so the second stands for the same TV with
      // a new TLS key.
      WirelessTV tv([&](auto& o) { o.state_dir = state.path(); });
      ASSERT_TRUE(tv.Start()) << tv.error;
      ASSERT_TRUE(Pair(phone, kPairPort, kCode).ok);
      ASSERT_TRUE(phone.Run(kTVHost, kConnectPort, Succeed()).outcome->ok);
      first_key = *ReadWirelessPin(phone.store(), kTVHost).key;
    }
    WirelessTV tv([&](auto& o) {
      o.state_dir = state.path();
      o.wireless.tls_new_key = true;
    });
    ASSERT_TRUE(tv.Start()) << tv.error;
    Reported refused = phone.Run(kTVHost, kConnectPort, Succeed());
    EXPECT_EQ(refused.outcome->message, kKeyChanged);
    // If the refusal replaced the pin, the changed key would get in on the next attempt without a
    // new pairing.
    EXPECT_EQ(ReadWirelessPin(phone.store(), kTVHost).key, first_key) << "the pin stays";

    ASSERT_TRUE(Pair(phone, kPairPort, kCode).ok);
    ASSERT_TRUE(phone.Run(kTVHost, kConnectPort, Succeed()).outcome->ok);
    const KeyDigest new_key = *ReadWirelessPin(phone.store(), kTVHost).key;
    EXPECT_NE(new_key, first_key);
    // No pairing comes between these two connections, so the second one shows that the new key
    // really replaced the old pin.
    EXPECT_TRUE(phone.Run(kTVHost, kConnectPort, Succeed()).outcome->ok);
  });
}

// One row of the table: the tweak makes the TV misbehave, the code is what the phone enters, and
// the message is the expected ending.
struct FailureCase {
  const char* name;
  std::function<void(tvsim::SimulatorOptions&)> tweak;
  std::string code;
  const char* message;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter; without it a
// failure would print the struct as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class PairingFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PairingFailure, EndsWithItsMessageAndTheFlagClear) {
  const FailureCase& c = GetParam();
  IN_PRIVATE_NET([&] {
    WirelessTV tv(c.tweak);
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    PairOutcome outcome = Pair(phone, kPairPort, c.code);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_FALSE(TVOperationActive());
    // A failed pairing must leave no hand-over, since that is what admits a TV whose key is not
    // pinned yet.
    EXPECT_FALSE(WirelessHandover().PendingWirelessHost);
  });
}

// The first row has a healthy TV and a wrong code; the others enter the right code and break the
// TV's side. The names become test name suffixes, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PairingFailure,
    ::testing::Values(FailureCase{"wrong_code", {}, "111111", kNotPassed},
                      FailureCase{"port_without_tls",
                                  [](auto& o) { o.wireless.pair_faults.no_tls = true; }, kCode,
                                  kNoTLS},
                      FailureCase{"reply_of_wrong_type",
                                  [](auto& o) { o.wireless.pair_faults.reply_wrong_type = true; },
                                  kCode, kNotPassed},
                      FailureCase{"empty_guid",
                                  [](auto& o) { o.wireless.pair_faults.empty_guid = true; }, kCode,
                                  kNotPassed},
                      FailureCase{"guid_without_terminator",
                                  [](auto& o) { o.wireless.pair_faults.guid_without_nul = true; },
                                  kCode, kNotPassed}),
    [](const auto& info) { return info.param.name; });

TEST(Pairing, AWorkerThatCannotStartEndsThePairingWithAFailureAndClearsTheFlag) {
  IN_PRIVATE_NET([] {
    WirelessTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    PairOutcome failed;
    {
      // The block limits the failure to one pairing, so that threads can start again for the one
      // at the end.
      WorkerStartsFail no_threads;
      failed = Pair(phone, kPairPort, kCode);
    }
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, kWorkerUnavailableMessage);
    // The first step is announced before the worker starts, so exactly this one line is expected
    // even though nothing was connected.
    EXPECT_EQ(failed.progress, (std::vector<std::string>{"正在连接电视的无线调试配对端口…"}));
    EXPECT_FALSE(TVOperationActive());
    EXPECT_FALSE(WirelessHandover().PendingWirelessHost);
    EXPECT_TRUE(Pair(phone, kPairPort, kCode).ok) << "the next pairing runs";
    ClearHandover();
  });
}

TEST(Pairing, WhileAnotherOperationRunsItIsBusyAndThatOperationGoesOn) {
  IN_PRIVATE_NET([] {
    WirelessTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    // Start returns while the body is still running, and the half-second sleep keeps the operation
    // alive long enough for Pair to meet it.
    auto running = phone.Start(kTVHost, 5555, [](TVLink&, const Progress&, OperationOutcome& o) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      o.ok = true;
    });
    PairOutcome busy = Pair(phone, kPairPort, kCode);
    EXPECT_EQ(busy.message, "请等当前电视操作完成后再试。");
    ASSERT_TRUE(phone.Await(running));
    EXPECT_TRUE(running->outcome->ok);
  });
}

}  // namespace
}  // namespace zentutv
