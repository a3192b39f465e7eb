#include "tools/tvsim/adbd/tls_server_context.h"

#include "tools/tvsim/adbd/tls_transport.h"

namespace tvsim {

bssl::UniquePtr<SSL_CTX> MakeTlsServerContext(const TlsIdentity& identity, std::string* error,
                                              uint16_t version) {
  bssl::UniquePtr<SSL_CTX> context(SSL_CTX_new(TLS_method()));
  if (!context || !SSL_CTX_set_min_proto_version(context.get(), version) ||
      !SSL_CTX_set_max_proto_version(context.get(), version) ||
      !SSL_CTX_use_certificate(context.get(), identity.certificate()) ||
      !SSL_CTX_use_PrivateKey(context.get(), identity.key()) ||
      !SSL_CTX_set_num_tickets(context.get(), 0)) {
    *error = "cannot set up the TV's TLS server";
    return nullptr;
  }
  SSL_CTX_set_session_cache_mode(context.get(), SSL_SESS_CACHE_OFF);
  SSL_CTX_set_options(context.get(), SSL_OP_NO_TICKET);
  SSL_CTX_set_custom_verify(context.get(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
                            VerifyWithPeerCheck);
  return context;
}

}  // namespace tvsim
