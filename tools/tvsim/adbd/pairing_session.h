#pragma once

#include <openssl/ssl.h>

#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/unique_fd.h"
#include "tools/tvsim/adbd/authorized_keys.h"
#include "tools/tvsim/adbd/tls_transport.h"
#include "tools/tvsim/adbd/wire_log.h"
#include "tools/tvsim/adbd/wireless_options.h"

namespace tvsim {

// What the pairing connections of one simulator share; every member is safe from any thread.
struct PairingContext {
  const WirelessOptions& options;  // the code and the faults
  SSL_CTX* tls;                    // the TV's TLS server
  AuthorizedKeys& wireless_keys;   // where a paired key goes
  const std::string& guid;         // what the TV answers with
  WireLog& log;
  int stop_fd;  // readable once the simulator stops
};

// One connection to the pairing port: TLS, SPAKE2 bound to the session's exported keying
// material, the host's encrypted public key, which the TV authorizes for the connect port,
// and the TV's encrypted GUID in return. A wrong code shows as a peer info that does not
// decrypt: the TV logs it and closes without answering. Runs wholly on the calling thread.
class PairingSession {
 public:
  PairingSession(const PairingContext& context, int number) : context_(context), number_(number) {}

  void Run(zentutv::UniqueFd socket, const std::string& peer);

 private:
  void Pair(TlsTransport& transport);
  // The SPAKE2 exchange; the AES key derived from it.
  std::optional<zentutv::SecretBytes> AgreeOnKey(TlsTransport& transport);
  // The host's key out of its sealed peer info, authorized; false ends the connection.
  bool AuthorizeHost(TlsTransport& transport, const zentutv::SecretBytes& key);
  bool SendDeviceInfo(TlsTransport& transport, const zentutv::SecretBytes& key);
  std::optional<zentutv::Bytes> ReadPacket(TlsTransport& transport, uint8_t type);
  bool SendPacket(TlsTransport& transport, uint8_t type, zentutv::ByteSpan payload);
  void Note(WireEntry::Kind kind, const std::string& text);

  const PairingContext& context_;
  const int number_;
};

}  // namespace tvsim
