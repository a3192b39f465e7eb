#pragma once

// Release lists served by zentutv-releasesim over real TLS: the official host names are mapped
// to the local server, whose certificate comes from a CA made at test time.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/network_setting.h"
#include "tests/support/release_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"

namespace zentutv {

namespace fs = std::filesystem;
using JSON = nlohmann::json;

inline constexpr char kListKey[] = "api.github.com/repos/Ostrel21/zentu-tv/releases";
inline constexpr int64_t kMiB = 1024 * 1024;

inline std::string IPA(const std::string& version) {
  return "ZentuTV-Mobile-Assistant-iOS-" + version + ".ipa";
}

inline JSON Release(const std::string& version, bool prerelease = false) {
  const std::string name = IPA(version);
  return {{"tag_name", "v" + version},
          {"draft", false},
          {"prerelease", prerelease},
          {"assets",
           {{{"name", name},
             {"browser_download_url", "https://github.com/Ostrel21/zentu-tv/releases/download/v" +
                                          version + "/" + name}}}}};
}

// A release list with a prerelease that must not count, then 1.10 and 1.9.
inline std::string ReleaseList() {
  return JSON::array({Release("2.0", true), Release("1.10"), Release("1.9")}).dump();
}

// `text` padded with spaces to exactly `size` bytes: still the same JSON.
inline std::string PaddedTo(std::string text, int64_t size) {
  text.resize(static_cast<size_t>(size), ' ');
  return text;
}

// A CA and one certificate naming the official hosts and a foreign one, made once.
class TestCertificates {
 public:
  TestCertificates() : ca_(folder_.path(), "test-ca") {
    std::tie(cert_, key_) = ca_.Issue("hosts", {"api.github.com", "github.com", "evil.example"});
  }
  bool ok() const { return ca_.ok() && !cert_.empty(); }
  const fs::path& ca() const { return ca_.cert(); }
  const fs::path& cert() const { return cert_; }
  const fs::path& key() const { return key_; }

 private:
  TempDir folder_;
  TestCA ca_;
  fs::path cert_, key_;
};

inline const TestCertificates& Certificates() {
  static const TestCertificates* certificates = new TestCertificates;
  return *certificates;
}

// One zentutv-releasesim with its own folder, every official and foreign host mapped to it for
// as long as it lives.
class ReleaseSite {
 public:
  ~ReleaseSite() { InstallNetworkSetting(NetworkSetting{}); }

  // Serves `body` at https://HOST/PATH for `key` "HOST/PATH".
  void Serve(const std::string& key, const std::string& body) const {
    const fs::path file = Root() / key;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << body;
  }

  // Starts the server with `faults`; false when it did not come up.
  bool Start(const std::vector<std::string>& faults) {
    if (!Certificates().ok()) return false;
    fs::create_directories(Root());
    std::vector<std::string> args = {
        "--root", Root(), "--cert", Certificates().cert(), "--key", Certificates().key(),
        "--log",  Log()};
    args.insert(args.end(), faults.begin(), faults.end());
    server_.emplace(dir_.path(), args);
    if (server_->port() <= 0) return false;
    NetworkSettingResult setting = MakeNetworkSetting(Resolve(), Certificates().ca().string());
    if (!setting.setting) return false;
    InstallNetworkSetting(*setting.setting);
    return true;
  }

  // The --resolve entries that send every host to this server.
  std::vector<std::string> Resolve() const {
    const std::string at = "=127.0.0.1:" + std::to_string(server_ ? server_->port() : 0);
    return {"api.github.com" + at, "github.com" + at, "evil.example" + at};
  }

  // Every request the server saw, in order.
  std::vector<JSON> Requests() const {
    std::vector<JSON> lines;
    std::ifstream in(Log());
    for (std::string line; std::getline(in, line);) {
      lines.push_back(JSON::parse(line, nullptr, false));
    }
    return lines;
  }

  const fs::path& folder() const { return dir_.path(); }

 private:
  fs::path Root() const { return dir_.path() / "root"; }
  fs::path Log() const { return dir_.path() / "requests.log"; }

  TempDir dir_;
  std::optional<ReleaseServer> server_;
};

}  // namespace zentutv
