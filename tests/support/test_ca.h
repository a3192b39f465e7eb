#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace zentutv {

// A CA and server certificates made at test time with the openssl command (a separate
// process: no OpenSSL is loaded into the test). Files land in `folder`.
class TestCA {
 public:
  TestCA(const std::filesystem::path& folder, const std::string& name) : folder_(folder) {
    key_ = folder / (name + ".key");
    cert_ = folder / (name + ".pem");
    ok_ = Run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
               "-nodes", "-keyout", key_, "-out", cert_, "-days", "2", "-subj", "/CN=" + name});
  }
  bool ok() const { return ok_; }
  const std::filesystem::path& cert() const { return cert_; }

  // Issues a server certificate naming `hosts` (DNS names; "IP:ADDR" for an address). Writes
  // NAME.pem (leaf) and NAME.key; empty paths when openssl failed.
  std::pair<std::filesystem::path, std::filesystem::path> Issue(
      const std::string& name, const std::vector<std::string>& hosts) const {
    const auto key = folder_ / (name + ".key");
    const auto csr = folder_ / (name + ".csr");
    const auto cert = folder_ / (name + ".pem");
    const auto ext = folder_ / (name + ".ext");
    std::string names = "subjectAltName=";
    for (size_t i = 0; i < hosts.size(); ++i) {
      const bool address = hosts[i].rfind("IP:", 0) == 0;
      names += (i ? "," : "") + (address ? hosts[i] : "DNS:" + hosts[i]);
    }
    std::ofstream(ext) << names << "\n";
    const bool made =
        Run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", key, "-out", csr, "-subj", "/CN=" + hosts.front()}) &&
        Run({"x509", "-req", "-in", csr, "-CA", cert_, "-CAkey", key_, "-CAcreateserial", "-out",
             cert, "-days", "2", "-extfile", ext});
    if (!made) return {};
    return {cert, key};
  }

 private:
  bool Run(std::vector<std::string> args) const {
    args.insert(args.begin(), "/usr/bin/openssl");
    return RunProcess(args, {"PATH=/usr/bin:/bin"}, folder_).exit_status == 0;
  }

  std::filesystem::path folder_, key_, cert_;
  bool ok_ = false;
};

}  // namespace zentutv
