#pragma once

// One row of the fault matrix: a simulated TV with one fault, the `zentutv` command run
// against it as a user would, and what the user and the TV were left with.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/matrix_catalogs.h"
#include "tests/faults/matrix_faults.h"
#include "tests/faults/matrix_operations.h"
#include "tests/install/release_site.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv::faults {

using Clock = std::chrono::steady_clock;

// Every file of the phone's settings and keychain folders, by path under `home`.
inline std::map<std::string, std::string> PhoneFiles(const std::filesystem::path& home) {
  std::map<std::string, std::string> files;
  for (const char* folder : {"config", "data"}) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(home / folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file()) continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      files[std::filesystem::relative(it->path(), home).string()] = bytes.str();
    }
  }
  return files;
}

// What the TV holds in /data/local/tmp.
inline std::vector<std::string> TemporaryFiles(const LanTV& tv) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(tv.Host("/data/local/tmp"), error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// The longest a stream to `service` may take by its own time limit.
inline int StreamLimitSeconds(const std::string& service) {
  const std::pair<const char*, int> limits[] = {
      {"shell:pm install", 90},
      {"shell:pm uninstall", 20},
      {"shell:cmd package uninstall", 20},
      {"shell:am start", 12},
      {"sync:", 12},
      {"shell:sha256sum", 10},
      {"shell:toybox sha256sum", 10},
  };
  for (const auto& [prefix, seconds] : limits) {
    if (service.rfind(prefix, 0) == 0) return seconds;
  }
  return 8;  // the longest of the other queries
}

// The sum of the deadlines of the steps the phone took, as the TV saw them: a connect per
// connection, a reply wait per message the phone sent, each stream's own time limit, and
// the owner's approval where the phone offered its key.
inline int StepDeadlineSeconds(const std::vector<tvsim::WireEntry>& log, int from_connection = 1) {
  constexpr int kConnect = 8, kReply = 8, kApproval = 60;
  std::set<int> connections;
  int seconds = 0;
  for (const tvsim::WireEntry& e : log) {
    if (e.connection < from_connection) continue;
    if (e.connection > 0) connections.insert(e.connection);
    if (e.kind != tvsim::WireEntry::Kind::kReceived) continue;
    seconds += kReply;
    if (e.command == kCommandAUTH && e.arg0 == 3) seconds += kApproval;
    if (e.command == kCommandOPEN) seconds += StreamLimitSeconds(e.service);
  }
  return seconds + kConnect * static_cast<int>(connections.size());
}

// The services of the streams the phone opened, over all connections, in order.
inline std::vector<std::string> OpenedServices(const std::vector<tvsim::WireEntry>& log) {
  std::vector<std::string> services;
  for (const tvsim::WireEntry& e : log) {
    if (e.kind == tvsim::WireEntry::Kind::kReceived && e.command == kCommandOPEN) {
      services.push_back(e.service);
    }
  }
  return services;
}

inline size_t SentOnFirstConnection(const std::vector<tvsim::WireEntry>& log) {
  size_t sent = 0;
  for (const tvsim::WireEntry& e : log) {
    sent += e.kind == tvsim::WireEntry::Kind::kSent && e.connection == 1;
  }
  return sent;
}

// The TV's state as the dump prints it, without what a new TV draws at random (its serial
// number, the random folder names of installed APKs).
inline nlohmann::json ComparableDump(const LanTV& tv) {
  static const std::regex kRandomFolders(
      "/data/app/~~[A-Za-z0-9_+=-]+/([A-Za-z0-9._]+)-[A-Za-z0-9_+=-]+/");
  const std::string dump = std::regex_replace(tv.simulator.device().tv().DumpJSON(), kRandomFolders,
                                              "/data/app/~~X/$1-X/");
  nlohmann::json parsed = nlohmann::json::parse(dump, nullptr, false);
  parsed.erase("properties");
  return parsed;
}

// What one run left behind.
struct RowRun {
  ProcessResult result;
  double seconds = 0;
  std::optional<double> silent_after;           // seconds from the start when the TV stalled
  int silent_connection = 0;                    // the connection that stalled
  std::optional<double> next_connection_after;  // when a later connection came in
  std::vector<tvsim::WireEntry> log;
  nlohmann::json dump;
  std::vector<std::string> temporary_files;
  bool phone_unchanged = true;
  std::string phone_difference;
  ProcessResult second;  // `packages` right after, on the same TV without the fault
  std::string error;     // a set-up failure, not the operation's
};

// Notes in `run` when the TV stalls, and when a later connection comes in, until `done`.
inline void WatchForSilence(const LanTV& tv, Clock::time_point start, const std::atomic<bool>& done,
                            RowRun* run) {
  auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  while (!done && !run->next_connection_after) {
    tv.simulator.wire_log().WaitFor(
        [&](const std::vector<tvsim::WireEntry>& entries) {
          for (const tvsim::WireEntry& e : entries) {
            if (!run->silent_after && e.kind == tvsim::WireEntry::Kind::kFault &&
                e.text.find("stalling") != std::string::npos) {
              run->silent_after = seconds();
              run->silent_connection = e.connection;
            } else if (run->silent_after && e.connection > run->silent_connection &&
                       e.kind == tvsim::WireEntry::Kind::kEvent &&
                       e.text.rfind("connection from", 0) == 0) {
              run->next_connection_after = seconds();
              return true;
            }
          }
          return false;
        },
        std::chrono::milliseconds(100));
  }
}

// Runs `op` against a TV at 192.168.77.2:`port` with `faults`, the phone's folders in `home`;
// `lite` is what the catalogs publish. Call inside the private network.
inline RowRun RunRow(const Operation& op, const TVFaults& faults, uint16_t port,
                     const TempDir& home, const Bytes& lite) {
  RowRun run;
  TempDir scratch;
  LanTV tv(port);
  const auto seed = scratch.path() / "seed.json";
  nlohmann::json state = op.seed;
  // The same Android ID on every TV of a row set, so they share one identity with the phone.
  nlohmann::json& secure = state["secure_settings"]["0"];
  secure["android_id"] = "0123456789abcdef";
  if (!secure.contains("accessibility_enabled")) secure["accessibility_enabled"] = "0";
  std::ofstream(seed) << state.dump();
  tv.options.seed = seed;
  tv.options.adbd.faults = faults.adbd;
  tv.options.android.installer = faults.installer;
  if (!tv.Start()) {
    run.error = "the TV did not start: " + tv.error;
    return run;
  }
  std::optional<ReleaseSite> site;
  std::vector<std::string> args = {ZENTUTV_CLI_PATH};
  for (const std::string& arg : op.args) {
    args.push_back(arg == "ADDRESS" ? std::string(kTVHost) + ":" + std::to_string(port) : arg);
  }
  std::vector<std::string> env = HomeEnvironment(home.path());
  env.push_back("ZENTUTV_KEYCHAIN=files");
  if (op.catalogs) {
    site.emplace();
    PublishLite(*site, lite);
    if (!site->Start()) {
      run.error = "zentutv-releasesim did not start";
      return run;
    }
    for (const std::string& option : site->ResolveOptions()) args.push_back(option);
  } else {
    env.push_back(ClosedReleaseHosts());
  }
  const std::map<std::string, std::string> before = PhoneFiles(home.path());

  const Clock::time_point start = Clock::now();
  std::atomic<bool> done = false;
  std::thread watcher([&] { WatchForSilence(tv, start, done, &run); });
  run.result = RunProcess(args, env, scratch.path());
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  done = true;
  watcher.join();

  run.log = tv.simulator.wire_log().Snapshot();
  run.dump = ComparableDump(tv);
  run.temporary_files = TemporaryFiles(tv);
  const std::map<std::string, std::string> after = PhoneFiles(home.path());
  for (const auto& [path, bytes] : after) {
    auto it = before.find(path);
    if (it == before.end() || it->second != bytes) run.phone_difference += path + " changed; ";
  }
  for (const auto& [path, bytes] : before) {
    if (!after.contains(path)) run.phone_difference += path + " went; ";
  }
  run.phone_unchanged = run.phone_difference.empty();

  tv.simulator.Stop();
  // Another port: the one the fault cut may still be held by the closed connection.
  port += 1000;
  tv.options.listen_port = port;
  tv.options.adbd.faults = {};
  tv.options.android.installer = {};
  if (!tv.Start()) {
    run.error = "the TV did not start again: " + tv.error;
    return run;
  }
  std::vector<std::string> packages = {ZENTUTV_CLI_PATH, "packages",
                                       std::string(kTVHost) + ":" + std::to_string(port)};
  run.second = RunProcess(packages, env, scratch.path());
  return run;
}

}  // namespace zentutv::faults
