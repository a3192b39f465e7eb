#pragma once

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <functional>
#include <span>
#include <string>

#include "platform/bytes.h"
#include "platform/unique_fd.h"
#include "tools/tvsim/adbd/transport.h"

namespace tvsim {

// Decides about the client's certificate during the handshake; true lets it in.
using PeerCheck = std::function<bool(X509* certificate)>;

// A host connection's socket that starts plain and switches to TLS 1.3 with the TV as the
// server: after the "STLS" exchange on the connect port, at once on the pairing port. Used
// only by the connection's thread.
//
// Read hands out at most one TLS record per call; with a buffer of 16 KiB or more that is
// the whole record, so nothing stays inside the session where poll cannot see it.
class TlsTransport : public Transport {
 public:
  explicit TlsTransport(zentutv::UniqueFd socket) : plain_(std::move(socket)) {}
  ~TlsTransport() override;
  TlsTransport(const TlsTransport&) = delete;
  TlsTransport& operator=(const TlsTransport&) = delete;

  // Runs the server side of the handshake on `context`, which must ask for a client
  // certificate through VerifyWithPeerCheck. False with `why`; the transport is then unusable.
  bool StartTls(SSL_CTX* context, const PeerCheck& check, int stop_fd, std::string* why);
  // The session once StartTls succeeded, else null.
  SSL* ssl() const { return ssl_.get(); }

  int fd() const override { return plain_.fd(); }
  ssize_t Read(std::span<uint8_t> buffer) override;
  bool WriteAll(zentutv::ByteSpan bytes, int stop_fd) override;

 private:
  // Waits until the socket is ready for what the session needs after `result`; false on an
  // error, a closed peer or a stop.
  bool WaitFor(int result, int stop_fd, std::string* why);

  SocketTransport plain_;
  bssl::UniquePtr<SSL> ssl_;  // declared after the socket: freed before it closes
  bool open_ = false;         // handshake done and no error since
};

// The custom verification callback for a server context: runs the PeerCheck the handshake
// was started with on the client's leaf certificate.
enum ssl_verify_result_t VerifyWithPeerCheck(SSL* ssl, uint8_t* out_alert);

}  // namespace tvsim
