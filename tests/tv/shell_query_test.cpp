// Streams and shell queries against the simulated TV's real shell.

#include "adb/shell_query.h"

#include <gtest/gtest.h>

#include "adb/stream.h"
#include "tests/support/link_pair.h"
#include "tests/tv/phone.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

using Body = std::function<void(TVLink&)>;

// Runs `body` on an authorized link to `tv`.
void OnLink(LanTV& tv, Body body) {
  ASSERT_TRUE(tv.Start()) << tv.error;
  Phone phone;
  Reported result =
      phone.Run(kTVHost, 5555, [&](TVLink& link, const Progress&, OperationOutcome& outcome) {
        body(link);
        outcome.ok = true;
      });
  ASSERT_TRUE(result.outcome->ok) << result.outcome->message.value_or("");
}

size_t HostClosesOf(const LanTV& tv) {
  return tv.ReceivedAnywhere(kCommandCLSE);
}

TEST(ShellQuery, QueriesUseIdsOneAndTwoAndSkipALateClose) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    tv.options.adbd.faults.late_closes = 1;
    OnLink(tv, [](TVLink& link) {
      EXPECT_EQ(SuccessfulQuery(link, "getprop ro.build.version.sdk", 5, 256), "34");
      EXPECT_EQ(link.lastLocalId, 1u);
      EXPECT_EQ(SuccessfulQuery(link, "echo second", 5, 256), "second");
      EXPECT_EQ(link.lastLocalId, 2u);
    });
    EXPECT_EQ(tv.Received(1, kCommandOPEN), 2u);
  });
}

TEST(ShellQuery, ExitStatusDecidesAndOutputAfterTheMarkerFails) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    OnLink(tv, [](TVLink& link) {
      EXPECT_EQ(SuccessfulQuery(link, "true", 5, 256), "");
      EXPECT_FALSE(SuccessfulQuery(link, "false", 5, 256));
      std::optional<std::string> raw = FixedQuery(
          link, "false; result=$?; printf '\\nZENTUTV_QUERY_STATUS=%s\\n' \"$result\"", 5, 256);
      EXPECT_EQ(raw, "\nZENTUTV_QUERY_STATUS=1\n");
      EXPECT_EQ(SuccessfulQuery(link, "echo 'ZENTUTV_QUERY_STATUS=0'; echo ok", 5, 256),
                "ZENTUTV_QUERY_STATUS=0\nok")
          << "a marker-like line inside the output does not confuse the search from the end";
      EXPECT_EQ(SuccessfulQuery(link, "printf '  padded \\n\\n'", 5, 256), "padded");
    });
  });
  IN_PRIVATE_NET([] {
    LanTV tv;
    tv.options.adbd.faults.line_after_status_marker = true;
    OnLink(tv, [](TVLink& link) { EXPECT_FALSE(SuccessfulQuery(link, "true", 5, 256)); });
  });
}

TEST(ShellQuery, OutputLimitIsExactAndTheTVGetsAClose) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    size_t closes_before_overflow = 0;
    OnLink(tv, [&](TVLink& link) {
      EXPECT_EQ(FixedQuery(link, "printf 0123456789", 5, 10), "0123456789");
      closes_before_overflow = HostClosesOf(tv);
      EXPECT_FALSE(FixedQuery(link, "printf 0123456789", 5, 9));
    });
    EXPECT_EQ(closes_before_overflow, 0u) << "a query the TV closed needs no close from us";
    EXPECT_TRUE(tv.AwaitReceived(kCommandCLSE, 1));
    EXPECT_EQ(HostClosesOf(tv), 1u) << "the overflowing query was closed by the host";
  });
}

// The deadline is checked between messages, and a wait for one lasts the whole seconds left
// but at least one: a query overruns its limit by about a second, whether the command is
// quiet or keeps printing. The TV still answers, so the link stays usable.
TEST(ShellQuery, CommandPastItsTimeLimitFailsAboutThenAndIsClosed) {
  for (const char* command : {"sleep 20", "while true; do echo tick; sleep 1; done"}) {
    SCOPED_TRACE(command);
    IN_PRIVATE_NET([&] {
      LanTV tv;
      OnLink(tv, [&](TVLink& link) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FixedQuery(link, command, 2, 4096));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, std::chrono::milliseconds(1000)) << "the limit counts whole seconds";
        // 2 s limit and about 1 s overrun, with seconds to spare for a loaded machine
        EXPECT_LT(took, std::chrono::seconds(8));
        EXPECT_FALSE(link.broken) << "a TV that answers the close keeps the link";
        EXPECT_EQ(SuccessfulQuery(link, "echo next", 5, 256), "next");
      });
      EXPECT_EQ(HostClosesOf(tv), 1u);
    });
  }
}

TEST(ShellQuery, LineEndingsEncodingAndRefusedServices) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    tv.options.android.crlf_output = true;
    OnLink(tv, [](TVLink& link) {
      EXPECT_EQ(SuccessfulQuery(link, "printf 'abc\\n'", 5, 256), "abc")
          << "carriage returns are removed";
      EXPECT_FALSE(FixedQuery(link, "printf '\\377\\376'", 5, 256)) << "not UTF-8";
      EXPECT_EQ(FixedQuery(link, "printf '\\344\\270\\255'", 5, 256), "中");
    });
  });
  IN_PRIVATE_NET([] {
    LanTV tv;
    tv.options.adbd.faults.refused_services = {"shell:"};
    OnLink(tv, [](TVLink& link) {
      StreamIds ids;
      EXPECT_FALSE(OpenStream(link, &ids, "shell:true"));
      EXPECT_FALSE(SuccessfulQuery(link, "true", 5, 256));
    });
  });
}

// A TV that answers on another stream's ids; no switch of the simulator does this, so a
// scripted peer plays the TV.
TEST(ShellQuery, WriteWithAnotherStreamsIdsEndsTheQuery) {
  LinkPair pair;
  pair.link->version = 0x01000001;
  std::thread tv([&] {
    uint8_t open[24 + sizeof "shell:echo hi"];
    recv(pair.tv.get(), open, sizeof open, MSG_WAITALL);  // the host's OPEN, whole
    auto frame = [&](uint32_t command, uint32_t arg0, uint32_t arg1, std::string_view payload) {
      Bytes out = RawHeader(command, arg0, arg1, static_cast<uint32_t>(payload.size()), 0,
                            command ^ 0xFFFFFFFFu);
      out.insert(out.end(), payload.begin(), payload.end());
      WriteAllTo(pair.tv.get(), out);
    };
    frame(kCommandOKAY, 7, 1, "");
    frame(kCommandWRTE, 8, 1, "not yours");
  });
  EXPECT_FALSE(FixedQuery(*pair.link, "echo hi", 5, 256));
  tv.join();
  Bytes closing = ReadAvailable(pair.tv.get());
  ASSERT_EQ(closing.size(), 24u);
  ByteCursor cursor(closing);
  uint32_t command = 0, local = 0, remote = 0;
  ASSERT_TRUE(cursor.ReadU32LE(&command) && cursor.ReadU32LE(&local) && cursor.ReadU32LE(&remote));
  EXPECT_EQ(command, kCommandCLSE);
  EXPECT_EQ(local, 1u);
  EXPECT_EQ(remote, 7u);
}

}  // namespace
}  // namespace zentutv
