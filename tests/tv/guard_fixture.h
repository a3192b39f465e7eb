#pragma once

// A simulated TV seeded with ZentuTV packages, a desktop state read from it and a guard
// session over the same link, for tests that call the guard functions directly.

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/network_setting.h"
#include "tests/tv/phone.h"
#include "tests/tv/stand_in.h"
#include "tests/tv/tv_in_lan.h"
#include "tv/guard_session.h"
#include "tv/read_desktop_state.h"

namespace zentutv {

inline constexpr char kStandardAPK[] = "/data/app/app.zentutv.launcher-Gd01/base.apk";
inline constexpr char kLiteAPK[] = "/data/app/app.zentutv.launcher.lite-Lt02/base.apk";
inline constexpr int kStandardAppId = 10100;
inline constexpr int kLiteAppId = 10101;

inline std::string Sha256Hex(const std::string& bytes) {
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), digest);
  return HexEncode(digest);
}

// How one guard TV is set up. Packages carry their APK bytes; the standard package is offered
// as home and lists its guard service, as the real APK does.
struct GuardTV {
  std::string profile = "api34";
  bool multi_user = false;
  bool device_policy = false;
  bool restricted_settings = false;
  std::vector<std::string> missing_cmd_services;
  std::vector<tvsim::RunBefore> run_before;  // the owner's hand between two streams
  std::vector<tvsim::FaultTarget> ignored;   // streams answered and then forgotten
  std::optional<tvsim::FaultTarget> cut_on;  // the TV closes the link once it answered this
  nlohmann::json seed = nlohmann::json::object();
  std::map<std::string, std::string> files;  // TV path -> bytes

  GuardTV& Standard(const std::string& bytes, std::vector<int> users = {0}) {
    return Add({{"name", "app.zentutv.launcher"},
                {"app_id", kStandardAppId},
                {"apks", {kStandardAPK}},
                {"users", users},
                {"home_activities", {"app.zentutv.launcher/app.vintrel.tv.MainActivity"}},
                {"accessibility_services",
                 {"app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService"}}},
               kStandardAPK, bytes);
  }
  GuardTV& Lite(const std::string& bytes) {
    return Add({{"name", "app.zentutv.launcher.lite"},
                {"app_id", kLiteAppId},
                {"apks", {kLiteAPK}},
                {"users", {0}},
                {"home_activities", {"app.zentutv.launcher.lite/app.vintrel.tv.lite.HomeActivity"}},
                {"accessibility_services",
                 {"app.zentutv.launcher.lite/app.vintrel.tv.lite.LiteHomeGuard"}}},
               kLiteAPK, bytes);
  }
  // Secure settings of user 0 (the profile's are replaced; accessibility stays off unless set).
  GuardTV& Secure(std::map<std::string, std::string> settings, int user = 0) {
    settings.emplace("accessibility_enabled", "0");
    seed["secure_settings"][std::to_string(user)] = settings;
    return *this;
  }
  GuardTV& Add(nlohmann::json package, const std::string& path, const std::string& bytes) {
    seed["packages"].push_back(std::move(package));
    files[path] = bytes;
    return *this;
  }
};

// What the TV looks like after the body ran: its state as the simulator keeps it.
inline nlohmann::json TVModel(const LanTV& tv) {
  std::ifstream in(tv.Host("/data/system/tvsim/model.json"));
  return nlohmann::json::parse(in, nullptr, false);
}

// Every stream the phone opened, in order.
inline std::vector<std::string> Opened(const LanTV& tv) {
  std::vector<std::string> opened;
  for (const tvsim::WireEntry& entry : tv.simulator.wire_log().Snapshot()) {
    if (entry.kind == tvsim::WireEntry::Kind::kReceived && entry.command == kCommandOPEN) {
      opened.push_back(entry.preview);
    }
  }
  return opened;
}

inline size_t OpenedWith(const std::vector<std::string>& opened, const std::string& text) {
  return static_cast<size_t>(std::count_if(opened.begin(), opened.end(), [&](const std::string& s) {
    return s.find(text) != std::string::npos;
  }));
}

// Official hosts mapped to a loopback port nothing listens on: the live catalogs are
// unreachable and nothing leaves the test's network.
inline NetworkSetting UnreachableCatalogs() {
  NetworkSetting setting;
  for (const char* host :
       {"zentutv.app", "github.com", "raw.githubusercontent.com", "api.github.com",
        "objects.githubusercontent.com", "release-assets.githubusercontent.com"}) {
    setting.mappings.push_back({host, "127.0.0.1", 9});
  }
  return setting;
}

using GuardBody = std::function<void(ZentuTVGuardSession& session, LanTV& tv)>;

// Every service the phone opened, whole, in order, from the `from`th entry of the wire log on.
inline std::vector<std::string> Commands(const LanTV& tv, size_t from = 0) {
  std::vector<std::string> commands;
  const std::vector<tvsim::WireEntry> entries = tv.simulator.wire_log().Snapshot();
  for (size_t i = from; i < entries.size(); ++i) {
    const tvsim::WireEntry& entry = entries[i];
    if (entry.kind == tvsim::WireEntry::Kind::kReceived && entry.command == kCommandOPEN) {
      commands.push_back(entry.service);
    }
  }
  return commands;
}

// Starts `tv` as `setup` says; inside the private network.
inline bool StartGuardTV(const GuardTV& setup, LanTV& tv) {
  tv.options.android.profile = setup.profile;
  tv.options.android.multi_user = setup.multi_user;
  tv.options.android.device_policy_restricted = setup.device_policy;
  tv.options.android.restricted_settings = setup.restricted_settings;
  tv.options.android.missing_cmd_services = setup.missing_cmd_services;
  tv.options.adbd.faults.run_before = setup.run_before;
  tv.options.adbd.faults.ignored = setup.ignored;
  if (setup.cut_on) {
    tv.options.adbd.faults.fault_on = setup.cut_on;
    tv.options.adbd.faults.close_after_messages = 1;
  }
  nlohmann::json seed = setup.seed;
  for (const auto& [path, bytes] : setup.files) seed["files"][path] = Base64Encode(AsBytes(bytes));
  const auto seed_file = tv.dir.path() / "seed.json";
  std::ofstream(seed_file) << seed.dump();
  tv.options.seed = seed_file;
  return tv.Start();
}

// Starts the TV, reads its desktop state over an authorised link and runs `body` with a
// session for `edition` and `action` on the operation's worker; inside the private network.
inline void OnGuardTV(const GuardTV& setup, ZentuTVEdition edition, ZentuTVGuardAction action,
                      const GuardBody& body) {
  LanTV tv;
  ASSERT_TRUE(StartGuardTV(setup, tv)) << tv.error;
  Phone phone;
  Reported result = phone.Run(
      kTVHost, 5555,
      [&](TVLink& link, const Progress&, OperationOutcome& outcome) {
        std::string message;
        std::optional<ZentuTVDesktopState> state = ReadDesktopState(link, message, phone.store());
        if (!state) {
          ADD_FAILURE() << "no desktop state: " << message;
          return;
        }
        ZentuTVGuardSession session{
            link,         std::make_shared<const ZentuTVDesktopState>(*state),
            edition,      action,
            std::nullopt, std::nullopt};
        body(session, tv);
        outcome.ok = true;
      },
      std::chrono::seconds(90));
  EXPECT_TRUE(result.outcome && result.outcome->ok);
}

}  // namespace zentutv
