#pragma once

#include <openssl/ssl.h>

#include <string>

#include "tools/tvsim/adbd/tls_identity.h"

namespace tvsim {

// A TLS 1.3-only server context presenting `identity`. It asks every client for a
// certificate, refuses a client without one, and leaves the decision about the certificate
// to the PeerCheck given to TlsTransport::StartTls. No resumption: every connection shows
// its certificate afresh. Null with `error`. Safe to share between connection threads.
bssl::UniquePtr<SSL_CTX> MakeTlsServerContext(const TlsIdentity& identity, std::string* error);

}  // namespace tvsim
