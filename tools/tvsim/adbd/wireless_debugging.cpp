#include "tools/tvsim/adbd/wireless_debugging.h"

#include <algorithm>

#include "tools/tvsim/adbd/device_guid.h"
#include "tools/tvsim/adbd/pairing_session.h"
#include "tools/tvsim/adbd/start_tls_connection.h"
#include "tools/tvsim/adbd/tls_server_context.h"

namespace tvsim {
namespace {

bool IsPairingCode(const std::string& code) {
  return code.size() == 6 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AuthorizeAll(const std::vector<std::string>& texts, AuthorizedKeys& keys, std::string* error) {
  for (const std::string& text : texts) {
    std::string why;
    const std::optional<AdbPublicKey> key = ParseAdbPublicKey(text, &why);
    if (!key || !keys.Add(*key)) {
      *error = "cannot authorize wireless key: " + (key ? "file not writable" : why);
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<WirelessDebugging> WirelessDebugging::Open(const std::filesystem::path& state_dir,
                                                           const std::string& serial,
                                                           const WirelessOptions& options,
                                                           WireLog& log, std::string* error) {
  if (options.pair_listen && !IsPairingCode(options.pair_code)) {
    *error = "the pairing code must be six digits";
    return nullptr;
  }
  std::optional<TlsIdentity> identity =
      TlsIdentity::LoadOrCreate(state_dir, options.tls_new_key, error);
  if (!identity) return nullptr;
  bssl::UniquePtr<SSL_CTX> tls = MakeTlsServerContext(*identity, error);
  bssl::UniquePtr<SSL_CTX> connect_tls = MakeTlsServerContext(
      *identity, error, options.tls12_connect ? TLS1_2_VERSION : TLS1_3_VERSION);
  std::optional<std::string> guid = LoadOrCreateDeviceGuid(state_dir, serial, error);
  if (!tls || !connect_tls || !guid) return nullptr;
  std::unique_ptr<WirelessDebugging> wireless(
      new WirelessDebugging(options, log, std::move(*identity), std::move(tls),
                            std::move(connect_tls), KeysFile(state_dir), std::move(*guid)));
  if (!AuthorizeAll(options.authorized_keys, wireless->keys_, error)) return nullptr;
  if (options.tls_new_key) log.Note(WireEntry::Kind::kEvent, 0, "TV has a new TLS key");
  if (options.pair_listen) {
    log.Note(WireEntry::Kind::kEvent, 0,
             "pairing code " + options.pair_code + ", open for " +
                 std::to_string(options.pair_window.count()) + " ms");
  }
  return wireless;
}

void WirelessDebugging::ServeConnect(zentutv::UniqueFd socket, const ConnectionContext& context,
                                     int number, const std::string& peer) {
  const StartTlsContext start{context, connect_tls_.get(), keys_};
  ServeStartTlsConnection(std::move(socket), start, number, peer);
}

void WirelessDebugging::ServePairing(zentutv::UniqueFd socket, int number, const std::string& peer,
                                     int stop_fd) {
  if (std::chrono::steady_clock::now() >= pairing_until_) {
    log_.Note(WireEntry::Kind::kEvent, number,
              "pairing connection from " + peer + " refused: the pairing window is over");
    return;  // closes the socket
  }
  const PairingContext context{options_, tls_.get(), keys_, guid_, log_, stop_fd};
  PairingSession(context, number).Run(std::move(socket), peer);
}

}  // namespace tvsim
