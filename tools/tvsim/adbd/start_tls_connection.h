#pragma once

#include <openssl/ssl.h>

#include <string>

#include "platform/unique_fd.h"
#include "tools/tvsim/adbd/authorized_keys.h"
#include "tools/tvsim/adbd/connection.h"

namespace tvsim {

// What a connection to the wireless-debugging connect port needs beyond a plain connection.
struct StartTlsContext {
  const ConnectionContext& connection;
  SSL_CTX* tls;                         // the TV's TLS server
  const AuthorizedKeys& wireless_keys;  // client keys the TLS handshake lets in
};

// One host connection to the connect port, on the calling (connection) thread: the host's
// "CNXN", the TV's "STLS" instead of an "AUTH" token, the host's "STLS", a TLS 1.3 handshake
// that lets in only authorized client keys, then the banner and everything else exactly as
// on the plain port, inside TLS. The plain messages go through the wire log like any other;
// per-message faults count from the first message inside TLS, `never_answer` holds from
// the start.
void ServeStartTlsConnection(zentutv::UniqueFd socket, const StartTlsContext& context, int number,
                             const std::string& peer);

}  // namespace tvsim
