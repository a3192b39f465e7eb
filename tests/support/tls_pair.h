/*
 * Makes a throwaway P-256 certificate and completes a TLS 1.3 handshake between two sockets inside
 * one process. The server blocks in SSL_accept on a helper thread while the constructing thread
 * drives the client, since each side needs the other's messages to advance. That thread is joined
 * before the constructor returns, so afterwards the test has `server` to itself.
 */
#pragma once

#include <openssl/ec_key.h>
#include <openssl/evp.h>
#include <openssl/nid.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>

#include <thread>

#include "tests/support/link_pair.h"

namespace zentutv {

// A self-signed certificate and key for a test TLS server.
struct TestIdentity {
  bssl::UniquePtr<EVP_PKEY> key;
  bssl::UniquePtr<X509> certificate;
};

inline TestIdentity MakeTestIdentity() {
  TestIdentity identity;
  bssl::UniquePtr<EC_KEY> ec(EC_KEY_new_by_curve_name(NID_X9_62_prime256v1));
  EC_KEY_generate_key(ec.get());
  identity.key.reset(EVP_PKEY_new());
  // The EVP_PKEY takes ownership of the EC key, hence release() and not get().
  EVP_PKEY_assign_EC_KEY(identity.key.get(), ec.release());
  identity.certificate.reset(X509_new());
  X509* cert = identity.certificate.get();
  X509_set_version(cert, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const uint8_t*>("tv"), -1, -1, 0);
  // Issuer equals subject, so the subject has to be filled in before this copy, and all fields
  // before the signature below.
  X509_set_issuer_name(cert, X509_get_subject_name(cert));
  X509_set_pubkey(cert, identity.key.get());
  X509_sign(cert, identity.key.get(), EVP_sha256());
  return identity;
}

// A TVLink whose TLS 1.3 session is already established with a test server on the TV end,
// which the test drives through `server` (blocking socket).
struct TLSLinkPair {
  TLSLinkPair() {
    TestIdentity identity = MakeTestIdentity();
    server_ctx.reset(SSL_CTX_new(TLS_method()));
    SSL_CTX_set_min_proto_version(server_ctx.get(), TLS1_3_VERSION);
    SSL_CTX_use_certificate(server_ctx.get(), identity.certificate.get());
    SSL_CTX_use_PrivateKey(server_ctx.get(), identity.key.get());
    // No verify mode is set, so the client goes on despite the self-signed certificate.
    client_ctx.reset(SSL_CTX_new(TLS_method()));
    SSL_CTX_set_min_proto_version(client_ctx.get(), TLS1_3_VERSION);

    server.reset(SSL_new(server_ctx.get()));
    SSL_set_fd(server.get(), pair.tv.get());
    pair.link->tls.reset(SSL_new(client_ctx.get()));
    SSL* client = pair.link->tls.get();
    SSL_set_fd(client, pair.link->fd.get());
    std::thread accept_thread([&] { SSL_accept(server.get()); });
    // The client socket is non-blocking: drive the handshake with polls.
    for (;;) {
      int result = SSL_connect(client);
      if (result == 1) break;
      int error = SSL_get_error(client, result);
      if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) break;
      pollfd entry{pair.link->fd.get(),
                   static_cast<short>(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
      poll(&entry, 1, 1000);
    }
    // In TLS 1.3 the client can finish before the server has read its last message; joining waits
    // for the server's half too.
    accept_thread.join();
  }

  // Declared first and so destroyed last: SSL_set_fd leaves the sockets with their owner, and they
  // outlive `server`.
  LinkPair pair;
  bssl::UniquePtr<SSL_CTX> server_ctx;
  bssl::UniquePtr<SSL_CTX> client_ctx;
  bssl::UniquePtr<SSL> server;
};

}  // namespace zentutv
