#pragma once

// The official release hosts, served by zentutv-releasesim on loopback under a test CA made
// for this run. The network setting maps every official name (and one foreign name) to the
// server, so anything a download sends, wherever it points, shows in the server's log.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/bytes.h"
#include "platform/network_setting.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_ca.h"
#include "tests/tvsim/child_process.h"

namespace zentutv {

inline constexpr const char* kSiteHosts[] = {"zentutv.app",
                                             "github.com",
                                             "raw.githubusercontent.com",
                                             "objects.githubusercontent.com",
                                             "release-assets.githubusercontent.com",
                                             "foreign.example"};

// Test CA and one server certificate naming every host above; made once per test program.
class TestCertificates {
 public:
  static const TestCertificates& Get() {
    static const TestCertificates certificates;
    return certificates;
  }
  std::filesystem::path ca_pem() const { return ca_.cert(); }
  const std::filesystem::path& server_pem() const { return server_.first; }
  const std::filesystem::path& server_key() const { return server_.second; }
  bool ok() const { return ca_.ok() && !server_.first.empty(); }

 private:
  TestCertificates()
      : ca_(dir_.path(), "ZentuTV Test CA"),
        server_(ca_.Issue(
            "server", std::vector<std::string>(std::begin(kSiteHosts), std::end(kSiteHosts)))) {}
  TempDir dir_;
  TestCA ca_;
  std::pair<std::filesystem::path, std::filesystem::path> server_;
};

// One server; the faults are releasesim options given at start ("--stall", "HOST/PATH=MS", ...).
class ReleaseSite {
 public:
  ReleaseSite() : port_(FreePort()) {}

  void Put(const std::string& host, const std::string& path, const Bytes& bytes) {
    const std::filesystem::path file = root() / host / path.substr(1);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void Put(const std::string& host, const std::string& path, const std::string& text) {
    Put(host, path, Bytes(text.begin(), text.end()));
  }

  // Starts the server and waits until it listens.
  bool Start(std::vector<std::string> faults = {}) {
    const TestCertificates& certificates = TestCertificates::Get();
    if (!certificates.ok()) return false;
    std::filesystem::create_directories(root());
    std::vector<std::string> argv = {ZENTUTV_RELEASESIM,
                                     "--listen",
                                     "127.0.0.1:" + std::to_string(port_),
                                     "--root",
                                     root().string(),
                                     "--cert",
                                     certificates.server_pem().string(),
                                     "--key",
                                     certificates.server_key().string(),
                                     "--log",
                                     log().string()};
    argv.insert(argv.end(), faults.begin(), faults.end());
    std::optional<tvsim_test::ChildProcess> started =
        tvsim_test::ChildProcess::Start(argv, {}, dir_.path() / "server.out");
    if (!started) return false;
    server_.emplace(std::move(*started));
    for (int i = 0; server_ && i < 200; ++i) {
      if (Output().find("listening on") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  // Every official host and the foreign one lead here; the test CA is the one extra CA.
  NetworkSetting Setting() const {
    NetworkSetting setting;
    for (const char* host : kSiteHosts) setting.mappings.push_back({host, "127.0.0.1", port_});
    std::ifstream in(TestCertificates::Get().ca_pem());
    std::stringstream pem;
    pem << in.rdbuf();
    setting.extra_ca_pem = pem.str();
    setting.extra_ca_file = TestCertificates::Get().ca_pem().string();
    return setting;
  }

  // "--resolve" options for the CLI, and the CA file.
  std::vector<std::string> ResolveOptions() const {
    std::vector<std::string> options;
    for (const char* host : kSiteHosts) {
      options.push_back("--resolve");
      options.push_back(std::string(host) + "=127.0.0.1:" + std::to_string(port_));
    }
    options.push_back("--cacert");
    options.push_back(TestCertificates::Get().ca_pem().string());
    return options;
  }

  // The requests the server saw, "host/path" each, in order.
  std::vector<std::string> Requests() const {
    std::vector<std::string> requests;
    for (const nlohmann::json& line : LogLines()) {
      requests.push_back(line.value("host", "") + line.value("path", ""));
    }
    return requests;
  }

  std::vector<nlohmann::json> LogLines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(log());
    for (std::string line; std::getline(in, line);) {
      lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
  }

  uint16_t port() const { return port_; }

 private:
  std::filesystem::path root() const { return dir_.path() / "root"; }
  std::filesystem::path log() const { return dir_.path() / "requests.log"; }

  std::string Output() const {
    std::ifstream in(dir_.path() / "server.out");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static uint16_t FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
  }

  TempDir dir_;
  uint16_t port_;
  std::optional<tvsim_test::ChildProcess> server_;
};

}  // namespace zentutv
