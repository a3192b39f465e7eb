#pragma once

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/bytes.h"
#include "platform/unique_fd.h"
#include "tests/tvsim/host_key.h"
#include "tests/tvsim/raw_host.h"

namespace tvsim_test {

inline constexpr uint32_t kSTLS = 0x534C5453;

// A self-signed certificate for a host key, as an ADB host presents its key over TLS.
bssl::UniquePtr<X509> SelfSignedCertificate(const zentutv::RSAKey& key);

// How a host pins a TV: SHA-256 of the certificate's subjectPublicKey BIT STRING contents,
// in hex.
std::string KeyDigest(X509* certificate);

// A plain TCP connection to a loopback port; none when refused.
std::optional<zentutv::UniqueFd> ConnectTcp(uint16_t port);

// The client side of a TLS 1.3 session, written here with BoringSSL alone so it checks the
// simulated TV independently. Blocking, with a receive timeout so no test hangs. Owned by
// one thread.
class TlsClient {
 public:
  // Runs the handshake on `socket`, presenting `key` in a self-signed certificate, or no
  // certificate when null. Any server certificate is accepted (and kept). None with `why`.
  static std::optional<TlsClient> Handshake(zentutv::UniqueFd socket, const HostKey* key,
                                            std::string* why);

  SSL* ssl() const { return ssl_.get(); }
  int fd() const { return socket_.get(); }
  X509* server_certificate() const;

  bool Write(zentutv::ByteSpan bytes);
  // Bytes read (> 0), 0 at the TV's close_notify, -1 on an error or timeout with `why`.
  int ReadSome(std::span<uint8_t> out, std::chrono::milliseconds limit, std::string* why);
  bool ReadExactly(std::span<uint8_t> out, std::chrono::milliseconds limit = 5s);
  // True when the TV ends the session (cleanly or not) within `limit` without sending data.
  bool EndsWithoutData(std::chrono::milliseconds limit = 5s);

 private:
  TlsClient(zentutv::UniqueFd socket, bssl::UniquePtr<SSL_CTX> context, bssl::UniquePtr<SSL> ssl)
      : socket_(std::move(socket)), context_(std::move(context)), ssl_(std::move(ssl)) {}

  zentutv::UniqueFd socket_;
  bssl::UniquePtr<SSL_CTX> context_;
  bssl::UniquePtr<SSL> ssl_;  // after the socket: freed before it closes
};

// Opens the wireless-debugging connect port the way a host does: "CNXN" in plain, the TV's
// "STLS" (handed back in `start_tls`), the host's "STLS", then the TLS handshake.
std::optional<TlsClient> ConnectWithStartTls(uint16_t port, const HostKey* key, Frame* start_tls,
                                             std::string* why);

}  // namespace tvsim_test
