#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "tests/tvsim/host_key.h"
#include "tests/tvsim/tls_client.h"

namespace tvsim_test {

// A pairing packet as the TV sent it.
struct PairingPacket {
  uint8_t version = 0;
  uint8_t type = 0;
  zentutv::Bytes payload;
};

// What a pairing attempt got back.
struct PairingResult {
  bool tls = false;                    // the TLS handshake completed
  std::optional<PairingPacket> spake;  // the TV's SPAKE2 answer
  std::optional<PairingPacket> reply;  // the TV's answer to the peer info; none: it closed
  std::optional<zentutv::Bytes> info;  // `reply` decrypted with the host's key
  std::string why;                     // where it stopped, when it did
};

// The host's side of Android's pairing, written here from the protocol alone (BoringSSL's
// SPAKE2, HKDF and AES-GCM) so it checks the simulated TV independently. Owned by one thread.
class PairingClient {
 public:
  // TCP and TLS to the pairing port, presenting `key`'s certificate.
  static std::optional<PairingClient> Connect(uint16_t port, const HostKey& key, std::string* why);

  bool SendPacket(uint8_t type, zentutv::ByteSpan payload);
  bool SendBytes(zentutv::ByteSpan bytes) { return tls_.Write(bytes); }
  std::optional<PairingPacket> ReceivePacket();
  TlsClient& tls() { return tls_; }

  // The whole exchange with `code`, sending `key`'s public-key text as peer info.
  PairingResult Pair(const std::string& code, const HostKey& key);

 private:
  explicit PairingClient(TlsClient tls) : tls_(std::move(tls)) {}
  TlsClient tls_;
};

// Connects and pairs; a result with tls == false when TCP or TLS failed.
PairingResult PairWith(uint16_t port, const std::string& code, const HostKey& key);

// The text of a peer info's data bytes up to the first NUL; none without a NUL.
std::optional<std::string> PeerInfoText(const zentutv::Bytes& info);

}  // namespace tvsim_test
