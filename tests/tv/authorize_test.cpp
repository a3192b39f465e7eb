// The handshake against the simulated TV's legacy port, through the operation runner.

#include "adb/authorize.h"

#include <gtest/gtest.h>

#include "adb/socket.h"
#include "adb/wireless_pin.h"
#include "tests/tv/phone.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

using Approval = tvsim::Approval;
using Strings = std::vector<std::string>;

// Compared verbatim with the reported progress and outcome, so a change of wording in the product
// must be made here too.
constexpr char kConnecting[] = "正在连接电视的调试端口…";
constexpr char kApproveOnTV[] = "请在电视上确认「允许调试」，然后等连接完成。";

TEST(LegacyAuthorization, FirstConnectionAsksTheOwnerLaterOnesSignAlone) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    // The approval comes half a second late, so the handshake has to wait for it after offering
    // the key.
    tv.options.adbd.approval = {Approval::Mode::kAfterDelay, std::chrono::milliseconds(500)};
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    LinkLimits limits;

    Reported first = phone.Run(kTVHost, 5555, RecordLimits(&limits));
    ASSERT_TRUE(first.outcome->ok) << first.outcome->message.value_or("");
    // The whole list is compared: an extra, missing or reordered progress message fails the test.
    EXPECT_EQ(first.progress, (Strings{kConnecting, kApproveOnTV}));
    EXPECT_EQ(tv.Received(1, kCommandAUTH, 2), 1u) << "the signature was tried and refused";
    EXPECT_EQ(tv.Received(1, kCommandAUTH, 3), 1u) << "then the public key was offered";

    // Uses the same phone and TV as the first run, because the approval given there is what this
    // one relies on.
    Reported second = phone.Run(kTVHost, 5555, RecordLimits(&limits));
    ASSERT_TRUE(second.outcome->ok);
    EXPECT_EQ(second.progress, (Strings{kConnecting}));
    EXPECT_EQ(tv.Received(2, kCommandAUTH, 2), 1u);
    EXPECT_EQ(tv.Received(2, kCommandAUTH, 3), 0u) << "the remembered key needs no approval";
  });
}

// Work the user did not start (removing a leftover file) may not put a prompt on the TV.
TEST(LegacyAuthorization, KnownOnlyScopeSignsButNeverOffersTheKey) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    // Makes a new connection on each call and returns what Authorize returned. The lambda returns
    // a bool, so it can use EXPECT but not ASSERT, which needs a void function.
    auto quietly = [&] {
      UniqueFd socket = OpenTVSocket(kTVHost, 5555);
      // A socket that did not open gives false as well; the AUTH counts checked after the first
      // call show that the handshake really ran.
      if (!socket.valid()) return false;
      TVLink link(std::move(socket));
      std::optional<std::string> message;
      std::vector<std::string> progress;
      const bool ok = Authorize(
          link, kTVHost, 5555, [&](const std::string& text) { progress.push_back(text); }, &message,
          phone.stores(), AuthorizeScope::kKnownOnly);
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(progress.empty()) << progress.front();
      return ok;
    };

    EXPECT_FALSE(quietly()) << "an unknown key is not enough";
    EXPECT_EQ(tv.Received(1, kCommandAUTH, 2), 1u);
    EXPECT_EQ(tv.Received(1, kCommandAUTH, 3), 0u) << "no approval prompt on the TV";

    // An ordinary run by the same phone gets its key approved, which is the only change between
    // the two quiet calls.
    LinkLimits limits;
    ASSERT_TRUE(phone.Run(kTVHost, 5555, RecordLimits(&limits)).outcome->ok);
    EXPECT_TRUE(quietly()) << "a key the owner approved signs alone";
  });
}

TEST(LegacyAuthorization, OwnerWhoNeverAnswersGivesTheNoApprovalMessageAfterAMinute) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    tv.options.adbd.approval = {Approval::Mode::kNever, {}};
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    LinkLimits limits;
    const auto start = std::chrono::steady_clock::now();
    // The 90 s passed here exceed the 75 s upper bound below, leaving room for the one-minute wait
    // to end by itself.
    Reported result = phone.Run(kTVHost, 5555, RecordLimits(&limits), std::chrono::seconds(90));
    const auto waited = std::chrono::steady_clock::now() - start;
    // Checked first because the lines below dereference the outcome.
    ASSERT_TRUE(result.outcome);
    EXPECT_FALSE(result.outcome->ok);
    EXPECT_EQ(result.outcome->message, "未收到电视的调试授权，请在电视上确认后重试。");
    // The lower bound shows that the owner gets the full minute; the upper one leaves 15 s for
    // connecting and scheduling.
    EXPECT_GE(waited, std::chrono::seconds(60));
    EXPECT_LT(waited, std::chrono::seconds(75));
  });
}

TEST(LegacyAuthorization, TVWithoutAuthenticationIsRefused) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    tv.options.adbd.require_auth = false;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    LinkLimits limits;
    Reported result = phone.Run(kTVHost, 5555, RecordLimits(&limits));
    EXPECT_FALSE(result.outcome->ok);
    EXPECT_EQ(result.outcome->message,
              "这个调试入口没有开启 ADB 认证。请使用会在电视上显示授权提示的连接方式。");
    EXPECT_EQ(tv.ReceivedAnywhere(kCommandOPEN), 0u) << "nothing runs on such a TV";
  });
}

TEST(LegacyAuthorization, PlainAnswerOnAStoredWirelessPortIsRefusedOtherPortsStillWork) {
  IN_PRIVATE_NET([] {
    // Both TVs keep the default options and differ only in port, so the stored pin is what
    // separates refusal from success.
    LanTV wireless_port(37005);
    LanTV legacy_port(5555);
    ASSERT_TRUE(wireless_port.Start()) << wireless_port.error;
    ASSERT_TRUE(legacy_port.Start()) << legacy_port.error;
    Phone phone;
    // The pin names port 37005, so a plain answer there counts as a missing encryption layer,
    // while 5555 stays open to the legacy handshake.
    ASSERT_TRUE(StoreWirelessPin(phone.store(), kTVHost, KeyDigest{1, 2, 3}, 37005));
    LinkLimits limits;

    Reported refused = phone.Run(kTVHost, 37005, RecordLimits(&limits));
    EXPECT_FALSE(refused.outcome->ok);
    EXPECT_EQ(refused.outcome->message,
              "这个已配对端口未使用无线调试加密。请重新确认电视显示的连接端口。");
    EXPECT_EQ(wireless_port.ReceivedAnywhere(kCommandAUTH), 0u) << "no signature was sent";

    Reported works = phone.Run(kTVHost, 5555, RecordLimits(&limits));
    EXPECT_TRUE(works.outcome->ok) << works.outcome->message.value_or("");
    // A successful legacy connection to the same host must neither replace nor clear the pin.
    EXPECT_EQ(ReadWirelessPin(phone.store(), kTVHost).port, 37005) << "the pin stays";
  });
}

// One row of the table: what the TV announces, then whether it is accepted and which limits the
// link should end up with. The last two fields are not read when `accepted` is false, so refused
// rows hold zeros.
struct LimitsCase {
  const char* name;
  uint32_t tv_version;
  uint32_t tv_max_payload;
  bool accepted;
  uint32_t version;
  uint32_t max_payload;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LimitsCase; without it a failure would print the struct's raw bytes.
void PrintTo(const LimitsCase& c, std::ostream* out) {
  *out << c.name;
}

class AgreedLimits : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(AgreedLimits, FollowTheTVsConnectAnswer) {
  const LimitsCase& c = GetParam();
  IN_PRIVATE_NET([&] {
    LanTV tv;
    tv.options.adbd.version = c.tv_version;
    tv.options.adbd.max_payload = c.tv_max_payload;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    LinkLimits limits;
    Reported result = phone.Run(kTVHost, 5555, RecordLimits(&limits));
    // A mismatch leaves the lambda here, so the limits are compared only after a handshake that
    // was expected to succeed and did.
    ASSERT_EQ(result.outcome->ok, c.accepted) << result.outcome->message.value_or("");
    if (!c.accepted) {
      EXPECT_EQ(result.outcome->message, "电视没有完成调试授权。请查看电视提示后重试。");
      return;
    }
    EXPECT_EQ(limits.version, c.version);
    EXPECT_EQ(limits.max_payload, c.max_payload);
  });
}

// A TV offering 1048576 bytes is held to 65536, while one offering 4096 keeps 4096. Version
// 0x00FFFFFF is one below the accepted 0x01000000, which pins the lower edge. The row names become
// part of the test names, so they must be unique and free of spaces and punctuation other than
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AgreedLimits,
    ::testing::Values(LimitsCase{"old_tv_with_checksums", 0x01000000, 4096, true, 0x01000000, 4096},
                      LimitsCase{"new_tv_large_payload", 0x01000001, 1048576, true, 0x01000001,
                                 65536},
                      LimitsCase{"zero_max_payload", 0x01000001, 0, false, 0, 0},
                      LimitsCase{"version_too_old", 0x00FFFFFF, 4096, false, 0, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zentutv
