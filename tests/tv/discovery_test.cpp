// The nearby-TV search over a scripted DNS-SD layer: limits, timing, order and the guards
// against stale events, which a real daemon cannot produce on demand.

#include "tv/discovery.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/event_loop.h"
#include "tests/support/private_net.h"
#include "tests/support/scripted_dnssd.h"

namespace zentutv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kLegacy[] = "_adb._tcp.";
constexpr char kConnect[] = "_adb-tls-connect._tcp.";
constexpr char kPairing[] = "_adb-tls-pairing._tcp.";

struct Report {
  std::vector<ZentuDiscoveredTV> tvs;
  std::string message;
  Clock::duration at;
};

class DiscoveryTest : public ::testing::Test {
 protected:
  DiscoveryTest() { SetMainQueueDriver(&loop_); }
  ~DiscoveryTest() override {
    discovery_.reset();
    SetMainQueueDriver(nullptr);
  }

  // Starts a search that records every report.
  void Start(std::chrono::milliseconds length) {
    started_ = Clock::now();
    discovery_->StartWithUpdate(
        [this](const std::vector<ZentuDiscoveredTV>& tvs, const std::string& message) {
          reports_.push_back({tvs, message, Clock::now() - started_});
        },
        length);
  }
  void RunFor(std::chrono::milliseconds time) {
    loop_.RunUntil([] { return false; }, time);
  }
  bool RunUntilFinished(std::chrono::milliseconds limit) {
    return loop_.RunUntil([this] { return !discovery_->IsSearching(); }, limit);
  }
  static std::vector<std::string> Names(const std::vector<ZentuDiscoveredTV>& tvs) {
    std::vector<std::string> names;
    for (const auto& tv : tvs) names.push_back(tv.name());
    return names;
  }

  EventLoop loop_;
  std::shared_ptr<ScriptedDNSSD> dnssd_ = std::make_shared<ScriptedDNSSD>();
  std::unique_ptr<ZentuDiscovery> discovery_ = std::make_unique<ZentuDiscovery>(dnssd_);
  std::vector<Report> reports_;
  Clock::time_point started_;
};

TEST_F(DiscoveryTest, BrowsesTheThreeTypesAndReportsTheSearchFirst) {
  Start(1s);
  ASSERT_EQ(reports_.size(), 1u) << "the first report comes inside the call";
  EXPECT_EQ(reports_[0].message, kSearchingMessage);
  EXPECT_TRUE(reports_[0].tvs.empty());
  ASSERT_EQ(dnssd_->browses().size(), 3u);
  const char* kTypes[] = {kLegacy, kConnect, kPairing};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dnssd_->browses()[i]->type, kTypes[i]);
    EXPECT_EQ(dnssd_->browses()[i]->domain, "local.");
  }
  ASSERT_TRUE(RunUntilFinished(5s));
  EXPECT_EQ(reports_.back().message, kNoTVMessage) << "no TV in the whole search";
  EXPECT_GE(reports_.back().at, 900ms) << "finished before the search length";
}

TEST_F(DiscoveryTest, ThirtyServicesGiveTwentyFourResolvesFourAtOnceAndTwelveResults) {
  for (int i = 0; i < 30; ++i) {
    const std::string name = "TV " + std::to_string(i);
    dnssd_->AnswerIPv4(name, "192.168.77." + std::to_string(10 + i), 5555);
  }
  Start(2s);
  for (int i = 0; i < 30; ++i) dnssd_->Announce(kLegacy, "TV " + std::to_string(i));
  ASSERT_TRUE(RunUntilFinished(5s));
  EXPECT_EQ(dnssd_->resolves().size(), 24u) << "only the first 24 services are considered";
  EXPECT_EQ(dnssd_->max_resolving(), 4) << "at most 4 resolutions at once";
  for (size_t i = 0; i < dnssd_->resolves().size(); ++i) {
    EXPECT_EQ(dnssd_->resolves()[i]->service.name, "TV " + std::to_string(i)) << "found order";
    EXPECT_EQ(dnssd_->resolves()[i]->timeout, 3000ms);
  }
  EXPECT_EQ(reports_.back().message, kChooseTVMessage);
  ASSERT_EQ(reports_.back().tvs.size(), 12u);
  EXPECT_EQ(reports_.back().tvs[0].name(), "TV 0");
  EXPECT_EQ(reports_.back().tvs[11].name(), "TV 11") << "numbers compared by value";
  EXPECT_EQ(discovery_->Results().size(), 0u) << "a finished search forgets its results";
}

TEST_F(DiscoveryTest, ASilentResolutionFreesItsSlotAfterThreeSeconds) {
  dnssd_->AnswerIPv4("answering", "192.168.77.20", 5555);
  Start(12s);  // long enough that a slot never freed shows before the search ends
  for (const char* silent : {"silent 1", "silent 2", "silent 3", "silent 4"}) {
    dnssd_->Announce(kLegacy, silent);
  }
  dnssd_->Announce(kLegacy, "answering");
  ASSERT_TRUE(loop_.RunUntil([this] { return dnssd_->resolves().size() == 5; }, 10s));
  const auto waited = Clock::now() - started_;
  EXPECT_GE(waited, 2900ms) << "the fifth waited for a free slot";
  // 3 s, with seconds to spare for a loaded machine
  EXPECT_LE(waited, 8000ms) << "a silent resolution holds its slot 3 s";
  ASSERT_TRUE(loop_.RunUntil([this] { return !discovery_->Results().empty(); }, 2s));
  EXPECT_EQ(discovery_->Results()[0].host(), "192.168.77.20");
  // The other three silent resolutions started with the first and time out around the same
  // moment as the answer comes in; on a loaded machine either may come first.
  EXPECT_TRUE(loop_.RunUntil([this] { return dnssd_->resolving() == 0; }, 1s))
      << "every silent resolver was freed";
  RunFor(500ms);
  EXPECT_EQ(dnssd_->resolves().size(), 5u) << "an unresolved service is not tried again";
}

TEST_F(DiscoveryTest, OneAddressPortAndKindUnderTwoNamesIsListedOnceWhateverTheArrivalOrder) {
  for (bool tv_first : {true, false}) {
    reports_.clear();
    dnssd_ = std::make_shared<ScriptedDNSSD>();
    discovery_ = std::make_unique<ZentuDiscovery>(dnssd_);
    for (const char* name : {"tv", "TV", "Other"}) {
      dnssd_->AnswerIPv4(name, std::string(name) == "Other" ? "192.168.77.30" : "192.168.77.20",
                         5555);
    }
    dnssd_->AnswerIPv4("TV pairing", "192.168.77.20", 37000);
    Start(1s);
    for (const char* name : {"Other", tv_first ? "tv" : "TV", tv_first ? "TV" : "tv"}) {
      dnssd_->Announce(kLegacy, name);
    }
    dnssd_->Announce(kPairing, "TV pairing");
    ASSERT_TRUE(RunUntilFinished(3s));
    const auto& tvs = reports_.back().tvs;
    ASSERT_EQ(tvs.size(), 3u);
    EXPECT_EQ(Names(tvs), (std::vector<std::string>{"TV pairing", "Other", "TV"}))
        << "the key starts with the type (\"-\" sorts before \".\"); \"TV\" and \"tv\" "
           "collate equal and the bytes decide which one is kept";
    EXPECT_EQ(tvs[0].serviceKind(), 2);
    EXPECT_EQ(tvs[0].port(), 37000);
    EXPECT_EQ(tvs[2].serviceKind(), 0);
    EXPECT_EQ(tvs[2].host(), "192.168.77.20");
  }
}

TEST_F(DiscoveryTest, OrderComparesNumbersByValueAndIgnoresCase) {
  const std::vector<std::string> arrival = {"TV 10", "b tv", "TV 9", "A tv", "tv 2"};
  for (size_t i = 0; i < arrival.size(); ++i) {
    dnssd_->AnswerIPv4(arrival[i], "192.168.77." + std::to_string(20 + i), 5555);
  }
  Start(1s);
  for (const std::string& name : arrival) dnssd_->Announce(kConnect, name);
  ASSERT_TRUE(RunUntilFinished(3s));
  EXPECT_EQ(Names(reports_.back().tvs),
            (std::vector<std::string>{"A tv", "b tv", "tv 2", "TV 9", "TV 10"}));
}

TEST_F(DiscoveryTest, OnlyUsablePrivateIPv4AddressesGiveResults) {
  sockaddr_in6 in6{};
  in6.sin6_family = AF_INET6;
  const auto* v6 = reinterpret_cast<const uint8_t*>(&in6);
  Bytes short_record = ScriptedDNSSD::IPv4Record("192.168.77.40", 5555);
  short_record.resize(8);
  const std::map<std::string, std::vector<Bytes>> kAnswers = {
      {"public", {ScriptedDNSSD::IPv4Record("8.8.8.8", 5555)}},
      {"link-local", {ScriptedDNSSD::IPv4Record("169.254.3.4", 5555)}},
      {"loopback", {ScriptedDNSSD::IPv4Record("127.0.0.1", 5555)}},
      {"port zero", {ScriptedDNSSD::IPv4Record("192.168.77.41", 0)}},
      {"IPv6 only", {Bytes(v6, v6 + sizeof in6)}},
      {"cut record", {short_record}},
      {"none", {}},
      // the first usable address is taken, the unusable ones before it skipped
      {"second address",
       {ScriptedDNSSD::IPv4Record("169.254.3.4", 5555), ScriptedDNSSD::IPv4Record("10.1.2.3", 5037),
        ScriptedDNSSD::IPv4Record("10.1.2.4", 5037)}},
  };
  for (const auto& [name, records] : kAnswers) dnssd_->Answer(name, records);
  Start(1s);
  for (const auto& [name, records] : kAnswers) dnssd_->Announce(kLegacy, name);
  ASSERT_TRUE(RunUntilFinished(3s));
  ASSERT_EQ(reports_.back().tvs.size(), 1u) << reports_.back().tvs[1].name();
  EXPECT_EQ(reports_.back().tvs[0].name(), "second address");
  EXPECT_EQ(reports_.back().tvs[0].host(), "10.1.2.3");
  EXPECT_EQ(reports_.back().tvs[0].port(), 5037);
}

TEST_F(DiscoveryTest, TheMachinesOwnAddressIsNotATV) {
  // Inside a private network whose loopback holds 192.168.77.1 and .2, both this machine's own.
  const bool ran = RunInPrivateNet([this] {
    EventLoop loop;
    SetMainQueueDriver(&loop);
    {
      auto dnssd = std::make_shared<ScriptedDNSSD>();
      ZentuDiscovery discovery(dnssd);
      dnssd->AnswerIPv4("own", "192.168.77.2", 5555);
      dnssd->AnswerIPv4("other", "192.168.77.3", 5555);
      std::vector<ZentuDiscoveredTV> last;
      discovery.StartWithUpdate(
          [&](const std::vector<ZentuDiscoveredTV>& tvs, const std::string&) { last = tvs; }, 1s);
      dnssd->Announce(kLegacy, "own");
      dnssd->Announce(kLegacy, "other");
      loop.RunUntil([&] { return !discovery.IsSearching(); }, 3s);
      ASSERT_EQ(last.size(), 1u);
      EXPECT_EQ(last[0].host(), "192.168.77.3");
    }
    SetMainQueueDriver(&loop_);
  });
  if (!ran) GTEST_SKIP() << "needs root for a private network";
}

TEST_F(DiscoveryTest, ARemovedTVLeavesTheListAndTheLastOneSaysStillLooking) {
  dnssd_->AnswerIPv4("one", "192.168.77.20", 5555);
  dnssd_->AnswerIPv4("two", "192.168.77.21", 5555);
  Start(3s);
  dnssd_->Announce(kLegacy, "one");
  dnssd_->Announce(kConnect, "two");
  ASSERT_TRUE(loop_.RunUntil([this] { return discovery_->Results().size() == 2; }, 2s));
  dnssd_->Withdraw(kConnect, "two");
  ASSERT_TRUE(loop_.RunUntil([this] { return discovery_->Results().size() == 1; }, 2s));
  EXPECT_EQ(reports_.back().message, kChooseTVMessage);
  EXPECT_EQ(Names(reports_.back().tvs), std::vector<std::string>{"one"});
  dnssd_->Withdraw(kLegacy, "one");
  ASSERT_TRUE(loop_.RunUntil([this] { return discovery_->Results().empty(); }, 2s));
  EXPECT_EQ(reports_.back().message, kStillLookingMessage);
  EXPECT_TRUE(reports_.back().tvs.empty());
  const size_t count = reports_.size();
  dnssd_->Withdraw(kLegacy, "never seen");
  RunFor(200ms);
  EXPECT_EQ(reports_.size(), count) << "removing an unknown service reports nothing";
  ASSERT_TRUE(RunUntilFinished(3s));
  EXPECT_EQ(reports_.back().message, kNoTVMessage);
}

TEST_F(DiscoveryTest, BrowsersThatCannotSearchEndTheSearchWhenNoneIsLeft) {
  Start(5s);
  dnssd_->BrowseFails(0);
  dnssd_->BrowseFails(2);
  RunFor(200ms);
  EXPECT_TRUE(discovery_->IsSearching()) << "one browser still runs";
  dnssd_->BrowseFails(1);
  ASSERT_TRUE(RunUntilFinished(1s));
  EXPECT_EQ(reports_.back().message, kCannotSearchMessage);
  EXPECT_LT(reports_.back().at, 2s) << "at once, not after the search length";
}

TEST_F(DiscoveryTest, StopInsideTheCallbackEndsEverything) {
  int calls = 0;
  discovery_->StartWithUpdate(
      [&](const std::vector<ZentuDiscoveredTV>&, const std::string&) {
        ++calls;
        discovery_->Stop();
      },
      500ms);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(discovery_->IsSearching());
  EXPECT_TRUE(dnssd_->browses().empty()) << "no browser starts after a stop in the first report";
  RunFor(1s);
  EXPECT_EQ(calls, 1) << "the timer of a stopped search does nothing";
}

TEST_F(DiscoveryTest, StopInsideAResultReportIgnoresTheRest) {
  dnssd_->AnswerIPv4("one", "192.168.77.20", 5555);
  dnssd_->AnswerIPv4("two", "192.168.77.21", 5555);
  int calls = 0;
  discovery_->StartWithUpdate(
      [&](const std::vector<ZentuDiscoveredTV>& tvs, const std::string&) {
        ++calls;
        if (!tvs.empty()) discovery_->Stop();
      },
      1s);
  dnssd_->Announce(kLegacy, "one");
  dnssd_->Announce(kLegacy, "two");
  RunFor(1500ms);
  EXPECT_EQ(calls, 2) << "the first report and the first result, nothing after the stop";
  EXPECT_EQ(dnssd_->resolving(), 0) << "the stop freed the other resolution";
}

TEST_F(DiscoveryTest, StopAndStartAtOnceLeaveOnlyTheNewSearch) {
  dnssd_->AnswerIPv4("old", "192.168.77.20", 5555);
  Start(500ms);
  const auto old_browse = dnssd_->browses()[0];
  discovery_->Stop();
  std::vector<Report> fresh;
  discovery_->StartWithUpdate(
      [&](const std::vector<ZentuDiscoveredTV>& tvs, const std::string& message) {
        fresh.push_back({tvs, message, Clock::now() - started_});
      },
      1500ms);
  // An event of the old browser arriving late, past every layer's own filter.
  old_browse->events.found(DNSSDService{"local.", kLegacy, "old"});
  RunFor(1s);
  EXPECT_EQ(reports_.size(), 1u) << "the old callback is never called again";
  EXPECT_EQ(dnssd_->resolves().size(), 0u) << "a stale browser's service is ignored";
  EXPECT_TRUE(discovery_->IsSearching()) << "the old 0.5 s timer did not end the new search";
  ASSERT_TRUE(RunUntilFinished(2s));
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(fresh.back().message, kNoTVMessage) << "the new search's own timer fired";
  EXPECT_GE(fresh.back().at, 1400ms);
}

TEST_F(DiscoveryTest, AServiceRemovedAndFoundAgainIsResolvedAgain) {
  Start(2s);
  dnssd_->Announce(kLegacy, "late");
  RunFor(100ms);
  ASSERT_EQ(dnssd_->resolves().size(), 1u);
  dnssd_->Withdraw(kLegacy, "late");
  RunFor(100ms);
  EXPECT_EQ(dnssd_->resolving(), 0) << "its resolution stopped with it";
  dnssd_->AnswerIPv4("late", "192.168.77.50", 5555);
  dnssd_->Announce(kLegacy, "late");
  ASSERT_TRUE(RunUntilFinished(3s));
  ASSERT_EQ(reports_.back().tvs.size(), 1u);
  EXPECT_EQ(reports_.back().tvs[0].host(), "192.168.77.50");
}

using DiscoveryDeathTest = DiscoveryTest;

TEST_F(DiscoveryDeathTest, StartAndStopOffTheMainThreadStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto off_main = [this](auto call) {
    std::thread other([&] { call(*discovery_); });
    other.join();
  };
  EXPECT_DEATH(off_main([](ZentuDiscovery& d) { d.StartWithUpdate(nullptr); }),
               "Start Bonjour discovery on the main thread\\.");
  EXPECT_DEATH(off_main([](ZentuDiscovery& d) { d.Stop(); }),
               "Stop Bonjour discovery on the main thread\\.");
}

}  // namespace
}  // namespace zentutv
