// The operation runner: one TV operation at a time, progress before completion, the
// connection closed after every operation.

#include <gtest/gtest.h>

#include "tests/tv/phone.h"
#include "tests/tv/tv_in_lan.h"
#include "tv/operation_runner.h"

namespace zentutv {
namespace {

constexpr char kConnecting[] = "正在连接电视的调试端口…";
// A phone new to the TV is asked about once; the simulated owner approves at once.
constexpr char kApproveOnTV[] = "请在电视上确认「允许调试」，然后等连接完成。";
constexpr char kBadAddress[] = "请输入自家电视的局域网 IPv4 地址和有效的传统调试端口。";

OperationBody Succeed() {
  return [](TVLink&, const Progress&, OperationOutcome& outcome) { outcome.ok = true; };
}

TEST(OperationRunner, RefusedRequestsCompleteLaterOnTheMainQueue) {
  EventLoop loop;
  SetMainQueueDriver(&loop);
  TempDir dir;
  KeyValueStore store(dir.path() / "settings.json");
  auto keychain = MakeFileKeychain((dir.path() / "keychain").string());
  std::optional<OperationOutcome> outcome;
  bool on_main = false;
  RunTVDesktopOperation(
      "127.0.0.1", 5555, nullptr, Succeed(),
      [&](const OperationOutcome& o) {
        outcome = o;
        on_main = OnMainQueue();
      },
      HostStores{keychain.get(), &store});
  EXPECT_FALSE(outcome) << "never called from inside the call";
  ASSERT_TRUE(loop.RunUntil([&] { return outcome.has_value(); }, std::chrono::seconds(5)));
  EXPECT_TRUE(on_main);
  EXPECT_EQ(outcome->message, kBadAddress);
  EXPECT_FALSE(TVOperationActive()) << "a refused request never sets the flag";
  SetMainQueueDriver(nullptr);
}

TEST(OperationRunner, SecondRequestIsBusyAddressCheckComesFirstAndTheFirstCompletes) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    // The first operation holds the TV for a moment inside its body.
    auto first = phone.Start(kTVHost, 5555,
                             [](TVLink&, const Progress& progress, OperationOutcome& outcome) {
                               progress("body");
                               std::this_thread::sleep_for(std::chrono::milliseconds(500));
                               outcome.ok = true;
                               outcome.message = "done";
                             });
    auto bad_port = phone.Start(kTVHost, 0, Succeed());
    auto busy = phone.Start(kTVHost, 5555, Succeed());
    ASSERT_TRUE(phone.Await(busy));
    ASSERT_TRUE(phone.Await(bad_port));
    EXPECT_EQ(bad_port->outcome->message, kBadAddress);
    EXPECT_EQ(busy->outcome->message, "另一项电视操作还在进行，请稍后重试。");
    EXPECT_FALSE(first->outcome) << "the running operation is not disturbed";

    ASSERT_TRUE(phone.Await(first));
    EXPECT_TRUE(first->outcome->ok);
    EXPECT_EQ(first->outcome->message, "done");
    EXPECT_EQ(first->progress, (std::vector<std::string>{kConnecting, kApproveOnTV, "body"}));
    EXPECT_FALSE(TVOperationActive());
    EXPECT_TRUE(tv.Logged(tvsim::WireEntry::Kind::kEvent, "closed"))
        << "the TV sees its connection closed";
  });
}

TEST(OperationRunner, NothingListeningGivesTheConnectMessageAndClearsTheFlag) {
  IN_PRIVATE_NET([] {
    Phone phone;
    Reported result = phone.Run(kTVHost, 5555, Succeed());
    EXPECT_FALSE(result.outcome->ok);
    EXPECT_EQ(result.outcome->message,
              "连不上电视。请检查 iPhone 的本地网络权限，并核对电视显示的连接地址和端口。");
    EXPECT_EQ(result.progress, (std::vector<std::string>{kConnecting}));
    EXPECT_FALSE(TVOperationActive());
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    EXPECT_TRUE(phone.Run(kTVHost, 5555, Succeed()).outcome->ok) << "the next request runs";
  });
}

TEST(OperationRunner, AWorkerThatCannotStartEndsTheOperationWithAFailureAndClearsTheFlag) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    bool body_ran = false;
    Reported failed;
    {
      WorkerStartsFail no_threads;
      failed = phone.Run(kTVHost, 5555, [&](TVLink&, const Progress&, OperationOutcome& o) {
        body_ran = true;
        o.ok = true;
      });
    }
    EXPECT_FALSE(failed.outcome->ok);
    EXPECT_EQ(failed.outcome->message, kWorkerUnavailableMessage);
    EXPECT_TRUE(failed.progress.empty()) << "nothing was attempted";
    EXPECT_FALSE(body_ran);
    EXPECT_FALSE(TVOperationActive());
    EXPECT_EQ(tv.ReceivedAnywhere(kCommandCNXN), 0u) << "the TV heard nothing";
    EXPECT_TRUE(phone.Run(kTVHost, 5555, Succeed()).outcome->ok) << "the next request runs";
  });
}

TEST(OperationRunner, ProgressArrivesInOrderBeforeTheCompletionAndTheLinkCloses) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    std::vector<std::string> expected = {kConnecting, kApproveOnTV};
    for (int i = 0; i < 50; ++i) expected.push_back(std::to_string(i));
    Reported result =
        phone.Run(kTVHost, 5555, [](TVLink&, const Progress& progress, OperationOutcome& outcome) {
          for (int i = 0; i < 50; ++i) progress(std::to_string(i));
          outcome.message = "failed on purpose";
        });
    EXPECT_EQ(result.progress, expected);
    EXPECT_FALSE(result.outcome->ok);
    EXPECT_EQ(result.outcome->message, "failed on purpose");
    EXPECT_TRUE(tv.Logged(tvsim::WireEntry::Kind::kEvent, "closed")) << "closed on failure too";
  });
}

}  // namespace
}  // namespace zentutv
