#include "app/update/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/worker_queue.h"
#include "tests/app/release_site.h"

namespace zentutv {
namespace {

// The whole check as a screen runs it: started on the main queue, completed there.
AssistantUpdateResult CheckOnMainQueue(const std::string& running) {
  EventLoop loop;
  SetMainQueueDriver(&loop);
  std::optional<AssistantUpdateResult> result;
  loop.Post([&] { CheckAssistantUpdates([&](AssistantUpdateResult r) { result = r; }, running); });
  loop.RunUntil([&] { return result.has_value(); }, std::chrono::seconds(90));
  WaitForWorkers();
  SetMainQueueDriver(nullptr);
  return result.value_or(AssistantUpdateResult{});
}

TEST(UpdateCheck, OffersTheNewestFinalIPAOfTheServedList) {
  ReleaseSite site;
  site.Serve(kListKey, ReleaseList());
  ASSERT_TRUE(site.Start({}));
  AssistantUpdateResult result = CheckOnMainQueue("1.4.2");
  EXPECT_TRUE(result.answered);
  EXPECT_EQ(result.best, "1.10") << "the newer prerelease 2.0 must not count";
  EXPECT_EQ(result.url,
            "https://github.com/Ostrel21/zentu-tv/releases/download/v1.10/" + IPA("1.10"));
  EXPECT_EQ(result.message, "可下载 iOS 1.10");

  const std::vector<JSON> requests = site.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].value("host", ""), "api.github.com");
  EXPECT_EQ(requests[0].value("path", ""), "/repos/Ostrel21/zentu-tv/releases");
  EXPECT_EQ(requests[0].value("query", ""), "per_page=25");
  EXPECT_EQ(requests[0].value("accept", ""), "application/vnd.github+json");

  result = CheckOnMainQueue("1.10.0");
  EXPECT_EQ(result.message, "当前已是最新的 iOS 正式版本。");
  EXPECT_FALSE(result.url) << "no download is offered for the running version";
}

TEST(UpdateCheck, ListsWithoutAnyFinalIPAAreAnsweredWithoutAnOffer) {
  ReleaseSite site;
  site.Serve(kListKey, JSON::array({Release("3.0", true)}).dump());
  ASSERT_TRUE(site.Start({}));
  AssistantUpdateResult result = CheckOnMainQueue("1.0");
  EXPECT_TRUE(result.answered);
  EXPECT_FALSE(result.best);
  EXPECT_EQ(result.message, "最近的正式发布中还没有 iOS 安装包。");
}

// Answers the check must refuse, each on its own server. `received_at_most` bounds the body
// bytes taken in, showing a refused answer was not read whole.
TEST(UpdateCheck, AnswersThatAreNotTakenAsAnAnswer) {
  const std::string list = ReleaseList();
  struct Row {
    const char* what;
    std::string body;
    std::vector<std::string> faults;
    int64_t received_at_least;
    int64_t received_at_most;
  };
  const std::string key = kListKey;
  const std::vector<Row> rows = {
      {"not found, with a list as body", list, {"--status", key + "=404"}, 0, INT64_MAX},
      {"server error", list, {"--status", key + "=500"}, 0, INT64_MAX},
      {"an empty body", "", {}, 0, 0},
      {"an object, not an array", "{\"message\": \"Not Found\"}", {}, 0, INT64_MAX},
      {"a truncated body", list, {"--truncate", key + "=10"}, 0, 10},
      {"5 MiB announced: no body read", PaddedTo(list, 5 * kMiB), {}, 0, 0},
      {"one byte over 4 MiB announced", PaddedTo(list, 4 * kMiB + 1), {}, 0, 0},
      {"5 MiB unannounced: stopped near 4 MiB",
       PaddedTo(list, 5 * kMiB),
       {"--chunked", key},
       4 * kMiB + 1,
       4 * kMiB + kMiB / 2},
      {"an endless body: stopped near 4 MiB",
       list,
       {"--endless", key},
       4 * kMiB + 1,
       4 * kMiB + kMiB / 2},
      {"a redirect to http",
       list,
       {"--redirect", key + "=http://api.github.com/repos/Ostrel21/zentu-tv/releases"},
       0,
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ReleaseSite site;
    site.Serve(kListKey, row.body);
    ASSERT_TRUE(site.Start(row.faults));
    const ReleaseListAnswer answer = FetchReleaseList();
    EXPECT_FALSE(answer.body && ChooseReleaseAsset(*answer.body).answered);
    EXPECT_GE(answer.received, row.received_at_least);
    EXPECT_LE(answer.received, row.received_at_most);
    EXPECT_EQ(site.Requests().size(), 1u) << "nothing but the list may be requested";
  }
}

TEST(UpdateCheck, ExactlyFourMiBIsAnAnswerWithOrWithoutALength) {
  for (const bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "unannounced" : "announced");
    ReleaseSite site;
    site.Serve(kListKey, PaddedTo(ReleaseList(), 4 * kMiB));
    ASSERT_TRUE(site.Start(chunked ? std::vector<std::string>{"--chunked", kListKey}
                                   : std::vector<std::string>{}));
    const ReleaseListAnswer answer = FetchReleaseList();
    ASSERT_TRUE(answer.body);
    EXPECT_EQ(answer.received, 4 * kMiB);
    const ReleaseChoice choice = ChooseReleaseAsset(*answer.body);
    ASSERT_TRUE(choice.best);
    EXPECT_EQ(choice.best->version, "1.10");
  }
}

// https redirects are followed wherever they lead, but only an answer from the API host counts.
TEST(UpdateCheck, RedirectsAreFollowedOverHttpsAndTheAnswerMustComeFromTheAPIHost) {
  const std::string key = kListKey;
  {
    ReleaseSite site;
    site.Serve("api.github.com/moved/list", ReleaseList());
    ASSERT_TRUE(site.Start({"--redirect", key + "=https://github.com/hop", "--redirect",
                            "github.com/hop=https://api.github.com/moved/list"}));
    const ReleaseListAnswer answer = FetchReleaseList();
    EXPECT_TRUE(answer.body) << "two https hops back to the API host";
    EXPECT_EQ(site.Requests().size(), 3u);
  }
  {
    ReleaseSite site;
    site.Serve("evil.example/list", ReleaseList());
    ASSERT_TRUE(site.Start({"--redirect", key + "=https://evil.example/list"}));
    const AssistantUpdateResult result = CheckOnMainQueue("1.0");
    EXPECT_FALSE(result.answered) << "a list from another host is no answer";
    EXPECT_EQ(result.message, "暂时无法查询正式版本，可以稍后重试或打开 GitHub 发布页。");
  }
}

TEST(UpdateCheck, AStalledAnswerEndsTheCheckAtTheIdleLimit) {
  ReleaseSite site;
  site.Serve(kListKey, ReleaseList());
  ASSERT_TRUE(site.Start({"--stall", std::string(kListKey) + "=25000"}));
  const auto started = std::chrono::steady_clock::now();
  const ReleaseListAnswer answer = FetchReleaseList();
  const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - started)
                           .count() /
                       1000.0;
  EXPECT_FALSE(answer.body);
  EXPECT_GE(seconds, kUpdateIdleSeconds - 1) << "given up before the idle limit";
  EXPECT_LE(seconds, kUpdateIdleSeconds + 5) << "the stall outlived the idle limit";
}

TEST(UpdateCheck, ADripThatNeverStallsStillEndsTheCheckByTheWholeLimit) {
  ReleaseSite site;
  site.Serve(kListKey, PaddedTo(ReleaseList(), 64 * 1024));
  // 64 KiB at 500 bytes a second would take over two minutes, with no pause near 15 s.
  ASSERT_TRUE(site.Start({"--rate", std::string(kListKey) + "=500"}));
  const auto started = std::chrono::steady_clock::now();
  const ReleaseListAnswer answer = FetchReleaseList();
  const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - started)
                           .count() /
                       1000.0;
  EXPECT_FALSE(answer.body);
  EXPECT_GT(answer.received, 0) << "the drip was being read";
  EXPECT_GE(seconds, kUpdateWholeSeconds - 1) << "given up before the whole limit";
  EXPECT_LE(seconds, kUpdateWholeSeconds + 5) << "the check outlived the whole limit";
}

}  // namespace
}  // namespace zentutv
