#pragma once

// The command line against a TV that falls silent (or drops the connection) at each of the
// operation's shell streams in turn, in a private network: every run ends with exit 1 and
// the operation's own failure text within one step's deadline of the silence, and none
// reports facts it could not read (a user switch, a state with gaps).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <semaphore>
#include <thread>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/stand_in.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {
namespace silent_tv {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr char kStandardPath[] = "/data/app/app.zentutv.launcher-AbC123/base.apk";
constexpr char kStandardHome[] = "app.zentutv.launcher/app.vintrel.tv.MainActivity";
constexpr char kStandardGuard[] = "app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService";

// The longest wait of one step: a query's own limit (12 s at most, but for pm), then 8 s for
// the TV to answer the close of the stream. Slack covers a loaded 2-core machine.
constexpr int kCloseAnswerSeconds = 8;
constexpr int kSlackSeconds = 10;
// Silence at the temporary file's removal leaves one more step: the owner removes the file over
// a fresh connection (its connect wait, then its own query).
constexpr int kFreshRemovalSeconds = 8 + 12;
// Runs at once: each mostly waits on its silent TV, and each is timed from the moment its
// fault struck, so the CPU the runs share before that does not count.
constexpr size_t kParallelRuns = 32;

// pm's own 90 s wait is aside from the rule (and shown by the install tests that wait it out);
// a row for it would cost a minute and a half for nothing more.
inline bool LeftOut(const std::string& service) {
  return service.rfind("shell:pm install", 0) == 0;
}

inline int QueryLimitSeconds(const std::string& service) {
  if (service.rfind("shell:pm install", 0) == 0) return 90;
  if (service.rfind("shell:pm uninstall", 0) == 0) return 20;
  return 12;
}

// The official standard edition as the user's home with its guard running.
inline json StandardAsHome() {
  return {{"packages",
           {{{"name", "app.zentutv.launcher"},
             {"users", {0}},
             {"apks", {kStandardPath}},
             {"home_activities", {kStandardHome}},
             {"accessibility_services", {kStandardGuard}}}}},
          {"files", {{kStandardPath, StandIn("4.2.1-standard")}}},
          {"preferred_home", {{"0", kStandardHome}}},
          {"resumed_activity", kStandardHome},
          {"secure_settings",
           {{"0",
             {{"android_id", "0123456789abcdef"},
              {"accessibility_enabled", "1"},
              {"enabled_accessibility_services", kStandardGuard}}}}}};
}

inline std::string StandInPath(const std::string& name) {
  return std::string(ZENTUTV_STANDINS_DIR) + "/ZentuTV-" + name + ".apk";
}

enum class Fault { kNone, kSilent, kCut };

struct Outcome {
  int exit_status = -1;
  std::string out, err;
  double seconds = 0;
  double after_fault = -1;          // from the fault's stream opening to the end; -1: never
  std::vector<std::string> shells;  // services of the shell streams the TV was asked to open
  bool temp_empty = true;           // the TV's /data/local/tmp
};

class SilentTV : public ::testing::Test {
 protected:
  // One run of `args` (the address is filled in) against a fresh TV seeded with `seed` on
  // `port`; the fault strikes the `nth` shell stream. Inside the private network.
  Outcome RunOnce(const std::vector<std::string>& args, const json& seed, uint16_t port,
                  Fault fault, uint32_t nth) {
    Outcome outcome;
    LanTV tv(port);
    const auto file = tv.dir.path() / "seed.json";
    std::ofstream(file) << seed.dump();
    tv.options.seed = file;
    tv.options.android.profile = "api34";
    if (fault != Fault::kNone) {
      tv.options.adbd.faults.fault_on = tvsim::FaultTarget{"shell:", nth};
      if (fault == Fault::kSilent) tv.options.adbd.faults.stall_after_bytes = 1;
      if (fault == Fault::kCut) tv.options.adbd.faults.close_after_messages = 1;
    }
    if (!tv.Start()) {
      outcome.err = tv.error;
      return outcome;
    }
    std::vector<std::string> argv = {ZENTUTV_CLI_PATH};
    for (const std::string& arg : args) {
      argv.push_back(arg == "ADDRESS" ? std::string(kTVHost) + ":" + std::to_string(port) : arg);
    }
    std::vector<std::string> env = HomeEnvironment(home_.path());
    env.push_back("ZENTUTV_KEYCHAIN=files");
    env.push_back(
        "ZENTUTV_RESOLVE=zentutv.app=127.0.0.1:1,github.com=127.0.0.1:1,"
        "raw.githubusercontent.com=127.0.0.1:1,api.github.com=127.0.0.1:1");
    const auto start = Clock::now();
    std::atomic<bool> ended{false};
    std::optional<Clock::time_point> struck;
    std::thread watcher([&] {
      const auto aimed = [](const std::vector<tvsim::WireEntry>& entries) {
        return std::any_of(entries.begin(), entries.end(), [](const tvsim::WireEntry& e) {
          return e.kind == tvsim::WireEntry::Kind::kFault &&
                 e.text.rfind("stream faults aimed at", 0) == 0;
        });
      };
      while (!ended) {
        if (tv.simulator.wire_log().WaitFor(aimed, std::chrono::milliseconds(200))) {
          struck = Clock::now();
          return;
        }
      }
    });
    // Output files of its own (runs go at once); the phone's home and key are shared.
    const ProcessResult result = RunProcess(std::move(argv), std::move(env), tv.dir.path());
    const auto end = Clock::now();
    ended = true;
    watcher.join();
    outcome.seconds = std::chrono::duration<double>(end - start).count();
    if (struck) outcome.after_fault = std::chrono::duration<double>(end - *struck).count();
    outcome.exit_status = result.exit_status;
    outcome.out = result.out;
    outcome.err = result.err;
    for (const tvsim::WireEntry& entry : tv.simulator.wire_log().Snapshot()) {
      if (entry.kind == tvsim::WireEntry::Kind::kReceived && entry.command == kCommandOPEN &&
          entry.service.rfind("shell:", 0) == 0) {
        outcome.shells.push_back(entry.service);
      }
    }
    const auto temp = tv.Host("/data/local/tmp");
    outcome.temp_empty = !std::filesystem::exists(temp) || std::filesystem::is_empty(temp);
    return outcome;
  }

  // A clean run first, for the streams the operation opens and its own time; then the fault
  // at each of those streams in turn, several runs at once. `check` sees each faulty run.
  void AtEachShellStream(const std::vector<std::string>& args, const json& seed, Fault fault,
                         const std::function<void(const Outcome&, const std::string&)>& check) {
    const Outcome clean = RunOnce(args, seed, 5555, Fault::kNone, 0);
    ASSERT_EQ(clean.exit_status, 0) << clean.out << clean.err;
    ASSERT_FALSE(clean.shells.empty());
    // A run starts as soon as one of the slots is free, so one long wait (pm's) holds one
    // slot, not a whole batch.
    const size_t count = clean.shells.size();
    std::vector<Outcome> outcomes(count);
    std::counting_semaphore<kParallelRuns> slots(kParallelRuns);
    std::vector<std::thread> runs;
    for (size_t k = 0; k < count; ++k) {
      if (LeftOut(clean.shells[k])) continue;
      slots.acquire();
      runs.emplace_back([&, k] {
        outcomes[k] = RunOnce(args, seed, static_cast<uint16_t>(5556 + k), fault,
                              static_cast<uint32_t>(k + 1));
        slots.release();
      });
    }
    for (std::thread& run : runs) run.join();
    // A machine loaded enough to push one of the TV's answers past its query's limit sends a
    // run another way before its fault's stream; such a run is done again on its own.
    for (size_t k = 0; k < count; ++k) {
      if (LeftOut(clean.shells[k]) || outcomes[k].after_fault >= 0) continue;
      outcomes[k] =
          RunOnce(args, seed, static_cast<uint16_t>(5556 + k), fault, static_cast<uint32_t>(k + 1));
    }
    double slowest = 0;
    for (size_t k = 0; k < count; ++k) {
      if (LeftOut(clean.shells[k])) continue;
      const Outcome& faulty = outcomes[k];
      // The stream the fault struck: the clean run's, unless a loaded machine led this run
      // another way before it (a query of the TV's past its limit, say).
      const std::string& service = faulty.shells.size() > k ? faulty.shells[k] : clean.shells[k];
      SCOPED_TRACE(testing::Message() << "shell stream " << k + 1 << " (" << service << ")");
      // Silence at the temporary file's removal after the work was done: the owner removes
      // it over a fresh connection, and the run reports the work as the clean one did.
      const bool removal = service.rfind("shell:rm -f /data/local/tmp/", 0) == 0;
      if (removal && faulty.exit_status == 0) {
        EXPECT_EQ(faulty.out, clean.out);
      } else {
        EXPECT_EQ(faulty.exit_status, 1) << faulty.out << faulty.err;
      }
      EXPECT_FALSE(faulty.out.empty()) << "a failure text of the operation's own";
      for (const char* claim : {"用户已切换", "用户或"}) {
        EXPECT_EQ(faulty.out.find(claim), std::string::npos)
            << "the user never changed: " << faulty.out;
      }
      const double bound = QueryLimitSeconds(service) + kCloseAnswerSeconds + kSlackSeconds +
                           (removal ? kFreshRemovalSeconds : 0);
      EXPECT_GE(faulty.after_fault, 0) << "the fault struck its stream";
      EXPECT_LT(faulty.after_fault, bound) << "one step's deadline after the fault struck";
      EXPECT_TRUE(faulty.temp_empty) << "a temporary file stayed on the TV";
      check(faulty, service);
      slowest = std::max(slowest, faulty.after_fault);
    }
    std::printf("%s: %zu shell streams, clean run %.1f s, slowest end after the fault %.1f s\n",
                args.front().c_str(), clean.shells.size(), clean.seconds, slowest);
  }

  TempDir home_;
};

inline void NoMore(const Outcome&, const std::string&) {}

inline json WithStandard() {
  json seed = StandardAsHome();
  seed.erase("preferred_home");
  seed.erase("resumed_activity");
  seed["secure_settings"]["0"].erase("enabled_accessibility_services");
  seed["secure_settings"]["0"]["accessibility_enabled"] = "0";
  return seed;
}

}  // namespace silent_tv
}  // namespace zentutv
