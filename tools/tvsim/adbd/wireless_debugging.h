#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/unique_fd.h"
#include "tools/tvsim/adbd/authorized_keys.h"
#include "tools/tvsim/adbd/connection.h"
#include "tools/tvsim/adbd/tls_identity.h"
#include "tools/tvsim/adbd/wire_log.h"
#include "tools/tvsim/adbd/wireless_options.h"

namespace tvsim {

// The TV's wireless debugging behind its two ports: its TLS identity and server, the keys
// allowed on the connect port, its GUID and the pairing window. Made on the controlling
// thread before the ports open; then connection threads call Serve* concurrently: every
// member is immutable or locks for itself.
class WirelessDebugging {
 public:
  // Loads (or makes, from the TV's `serial`) the TLS identity and GUID in `state_dir` and
  // authorizes the option's keys. None with `error`, also for a pairing code that is not six
  // digits.
  static std::unique_ptr<WirelessDebugging> Open(const std::filesystem::path& state_dir,
                                                 const std::string& serial,
                                                 const WirelessOptions& options, WireLog& log,
                                                 std::string* error);
  static std::filesystem::path KeysFile(const std::filesystem::path& state_dir) {
    return state_dir / "adb_wifi_keys";
  }

  // A connection to the connect port ("STLS", then TLS), on the calling thread.
  void ServeConnect(zentutv::UniqueFd socket, const ConnectionContext& context, int number,
                    const std::string& peer);
  // A connection to the pairing port, on the calling thread; closed at once after the window.
  void ServePairing(zentutv::UniqueFd socket, int number, const std::string& peer, int stop_fd);

  const std::string& guid() const { return guid_; }
  // When the pairing port stops taking connections.
  std::chrono::steady_clock::time_point pairing_until() const { return pairing_until_; }

 private:
  WirelessDebugging(const WirelessOptions& options, WireLog& log, TlsIdentity identity,
                    bssl::UniquePtr<SSL_CTX> tls, bssl::UniquePtr<SSL_CTX> connect_tls,
                    std::filesystem::path keys_file, std::string guid)
      : options_(options),
        log_(log),
        identity_(std::move(identity)),
        tls_(std::move(tls)),
        connect_tls_(std::move(connect_tls)),
        keys_(std::move(keys_file)),
        guid_(std::move(guid)) {}

  const WirelessOptions options_;
  WireLog& log_;
  const TlsIdentity identity_;
  const bssl::UniquePtr<SSL_CTX> tls_;          // the pairing port
  const bssl::UniquePtr<SSL_CTX> connect_tls_;  // the connect port
  AuthorizedKeys keys_;
  const std::string guid_;
  const std::chrono::steady_clock::time_point pairing_until_ =
      std::chrono::steady_clock::now() + options_.pair_window;
};

}  // namespace tvsim
