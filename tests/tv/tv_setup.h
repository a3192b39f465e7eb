#pragma once

// A simulated TV set up for one case, and a body run on an authorized link to it.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/tv/phone.h"
#include "tests/tv/tv_in_lan.h"

namespace zentutv {

// How the simulated TV is set up for one case.
struct TVSetup {
  explicit TVSetup(std::string profile_name = "api34") : profile(std::move(profile_name)) {}
  TVSetup& MultiUser() {
    multi_user = true;
    return *this;
  }
  TVSetup& WithoutCmdService(std::string name) {
    missing_cmd_services.push_back(std::move(name));
    return *this;
  }
  TVSetup& WithoutSha256sum() {
    no_sha256sum = true;
    return *this;
  }
  TVSetup& Seed(std::string json) {
    seed = std::move(json);
    return *this;
  }

  std::string profile;
  bool multi_user = false;
  bool no_sha256sum = false;
  std::vector<std::string> missing_cmd_services;
  std::string seed;  // JSON laid over the profile's state; empty for none
};

// Starts a TV as `setup` says and runs `body` on an authorized link to it; call inside the
// private network. `opened`, when given, receives the start of every stream the phone opened.
inline void OnTV(const TVSetup& setup, const std::function<void(TVLink&, LanTV&)>& body,
                 std::vector<std::string>* opened = nullptr) {
  LanTV tv;
  tv.options.android.profile = setup.profile;
  tv.options.android.multi_user = setup.multi_user;
  tv.options.android.no_sha256sum = setup.no_sha256sum;
  tv.options.android.missing_cmd_services = setup.missing_cmd_services;
  if (!setup.seed.empty()) {
    const auto seed = tv.dir.path() / "seed.json";
    std::ofstream(seed) << setup.seed;
    tv.options.seed = seed;
  }
  ASSERT_TRUE(tv.Start()) << tv.error;
  Phone phone;
  Reported result =
      phone.Run(kTVHost, 5555, [&](TVLink& link, const Progress&, OperationOutcome& outcome) {
        body(link, tv);
        outcome.ok = true;
      });
  ASSERT_TRUE(result.outcome && result.outcome->ok);
  if (opened == nullptr) return;
  for (const tvsim::WireEntry& entry : tv.simulator.wire_log().Snapshot()) {
    if (entry.kind == tvsim::WireEntry::Kind::kReceived && entry.command == kCommandOPEN) {
      opened->push_back(entry.preview);
    }
  }
}

inline void OnTV(const TVSetup& setup, const std::function<void(TVLink&)>& body,
                 std::vector<std::string>* opened = nullptr) {
  OnTV(
      setup, [&](TVLink& link, LanTV&) { body(link); }, opened);
}

}  // namespace zentutv
