#pragma once

#include <openssl/ssl.h>

#include <string>

#include "tools/tvsim/adbd/tls_identity.h"

namespace tvsim {

// A server context presenting `identity`, speaking only `version` (TLS 1.3 unless a test asks
// for an older stack). It asks every client for a
// certificate, refuses a client without one, and leaves the decision about the certificate
// to the PeerCheck given to TlsTransport::StartTls. No resumption: every connection shows
// its certificate afresh. Null with `error`. Safe to share between connection threads.
bssl::UniquePtr<SSL_CTX> MakeTlsServerContext(const TlsIdentity& identity, std::string* error,
                                              uint16_t version = TLS1_3_VERSION);

}  // namespace tvsim
