// The install's start on the main queue: refusals before any work, the busy flag shared with
// the other TV operations, and no work at all without a completion.

#include "install/run_install.h"

#include <gtest/gtest.h>

#include <future>

#include "adb/operation_flag.h"
#include "install/install_messages.h"
#include "platform/event_loop.h"
#include "platform/main_queue.h"
#include "tests/tv/phone.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace {

struct Outcome {
  bool ok = true;
  std::string message;
  bool onMain = false;
};

class RunInstallStart : public ::testing::Test {
 protected:
  RunInstallStart() { SetMainQueueDriver(&loop_); }
  ~RunInstallStart() override {
    TVOperationActive() = false;
    SetMainQueueDriver(nullptr);
  }

  // Starts an install of `edition` and waits for its completion.
  std::optional<Outcome> Start(const std::string& host, int64_t port, int64_t edition) {
    std::optional<Outcome> outcome;
    RunInstall(host, port, std::nullopt, edition, false, nullptr,
               [&](bool ok, const std::string& message) {
                 outcome = Outcome{ok, message, OnMainQueue()};
               });
    EXPECT_FALSE(outcome) << "never called from inside the call";
    loop_.RunUntil([&] { return outcome.has_value(); }, std::chrono::seconds(5));
    return outcome;
  }

  EventLoop loop_;
};

TEST_F(RunInstallStart, BadRequestsAreRefusedWithoutTouchingTheFlag) {
  struct Case {
    const char* why;
    std::string host;
    int64_t port;
    int64_t edition;
  };
  const std::vector<Case> cases = {{"public address", "8.8.8.8", 5555, 0},
                                   {"port 0", kTVHost, 0, 0},
                                   {"port above 65535", kTVHost, 65536, 0},
                                   {"no package, edition 3", kTVHost, 5555, 3},
                                   {"no package, no edition", kTVHost, 5555, -1}};
  for (const Case& c : cases) {
    for (bool busy : {false, true}) {
      TVOperationActive() = busy;
      const std::optional<Outcome> outcome = Start(c.host, c.port, c.edition);
      ASSERT_TRUE(outcome) << c.why;
      EXPECT_FALSE(outcome->ok) << c.why;
      EXPECT_TRUE(outcome->onMain) << c.why;
      EXPECT_EQ(outcome->message, kInstallBadRequest) << c.why << ": the address check is first";
      EXPECT_EQ(TVOperationActive(), busy) << c.why << ": the flag is not the install's";
    }
  }
}

TEST_F(RunInstallStart, ABusyTVRefusesAndTheOtherOperationKeepsItsFlag) {
  TVOperationActive() = true;  // as while a desktop operation runs
  const std::optional<Outcome> outcome = Start(kTVHost, 5555, 0);
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->ok);
  EXPECT_EQ(outcome->message, kInstallBusy);
  EXPECT_TRUE(TVOperationActive()) << "the running operation still owns the flag";
}

// A real desktop operation holds the TV inside its body while the install asks.
TEST(RunInstallBesideADesktopOperation, IsRefusedAndTheOperationKeepsItsFlagToItsEnd) {
  IN_PRIVATE_NET([] {
    LanTV tv;
    ASSERT_TRUE(tv.Start()) << tv.error;
    Phone phone;
    // Declared after the phone, so the body is let go before the phone waits for its worker.
    struct Release {
      std::promise<void> promise;
      bool done = false;
      void Now() {
        if (!done) promise.set_value();
        done = true;
      }
      ~Release() { Now(); }
    } release;
    bool in_body = false;  // main queue
    std::shared_future<void> released = release.promise.get_future().share();
    auto desktop =
        phone.Start(kTVHost, 5555, [&, released](TVLink&, const Progress&, OperationOutcome& o) {
          PostToMain([&] { in_body = true; });
          released.wait();
          o.ok = true;
        });
    ASSERT_TRUE(phone.loop().RunUntil([&] { return in_body; }, std::chrono::seconds(30)));

    std::optional<std::pair<bool, std::string>> install;
    RunInstall(kTVHost, 5555, std::nullopt, 0, false, nullptr,
               [&](bool ok, const std::string& message) { install.emplace(ok, message); });
    ASSERT_TRUE(
        phone.loop().RunUntil([&] { return install.has_value(); }, std::chrono::seconds(5)));
    EXPECT_FALSE(install->first);
    EXPECT_EQ(install->second, kInstallBusy);
    EXPECT_TRUE(TVOperationActive()) << "the desktop operation still owns the flag";

    release.Now();
    ASSERT_TRUE(phone.Await(desktop));
    EXPECT_TRUE(desktop->outcome->ok);
    EXPECT_FALSE(TVOperationActive()) << "cleared by the desktop operation's own end";
    EXPECT_EQ(tv.ReceivedAnywhere(kCommandCNXN), 1u) << "the install never reached the TV";
  });
}

TEST_F(RunInstallStart, NoWorkerThreadEndsTheRunAndFreesTheFlag) {
  WorkerStartsFail no_threads;
  const std::optional<Outcome> outcome = Start(kTVHost, 5555, 0);
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->ok);
  EXPECT_TRUE(outcome->onMain);
  EXPECT_EQ(outcome->message, kWorkerUnavailableMessage);
  EXPECT_FALSE(TVOperationActive()) << "the next operation may start";
}

TEST_F(RunInstallStart, WithoutACompletionNothingRuns) {
  // In a private network, so that a wrongly started run could reach no catalog server.
  IN_PRIVATE_NET([&] {
    std::vector<std::string> progress;
    RunInstall(
        kTVHost, 5555, std::nullopt, 0, false,
        [&](const std::string& text) { progress.push_back(text); }, nullptr);
    bool drained = false;
    PostToMain([&] { drained = true; });
    ASSERT_TRUE(loop_.RunUntil([&] { return drained; }, std::chrono::seconds(5)));
    EXPECT_FALSE(TVOperationActive()) << "no run was accepted";
    EXPECT_TRUE(progress.empty());
  });
}

}  // namespace
}  // namespace zentutv
