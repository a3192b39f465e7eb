#include "adb/tls_connect.h"

#include <openssl/crypto.h>
#include <openssl/mem.h>
#include <openssl/pool.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include "adb/host_certificate.h"
#include "adb/transfer.h"
#include "platform/clock.h"

namespace zentutv {
namespace {

constexpr int64_t kHandshakeMillis = 8000;
constexpr uint8_t kAlertBadCertificate = 42;

bssl::UniquePtr<SSL_CTX> MakeClientContext(const RSAKey& host_key) {
  bssl::UniquePtr<SSL_CTX> ctx(SSL_CTX_new(TLS_method()));
  bssl::UniquePtr<X509> cert = MakeHostCertificate(host_key);
  bssl::UniquePtr<EVP_PKEY> pkey(EVP_PKEY_new());
  if (!ctx || !cert || !pkey || !EVP_PKEY_set1_RSA(pkey.get(), host_key.get()) ||
      !SSL_CTX_set_min_proto_version(ctx.get(), TLS1_3_VERSION) ||
      !SSL_CTX_set_max_proto_version(ctx.get(), TLS1_3_VERSION) ||
      !SSL_CTX_use_certificate(ctx.get(), cert.get()) ||
      !SSL_CTX_use_PrivateKey(ctx.get(), pkey.get())) {
    return nullptr;
  }
  return ctx;
}

// Parses the TV's first certificate; it must be exactly one DER certificate.
bssl::UniquePtr<X509> PeerCertificate(const SSL* tls) {
  const STACK_OF(CRYPTO_BUFFER)* chain = SSL_get0_peer_certificates(tls);
  if (chain == nullptr || sk_CRYPTO_BUFFER_num(chain) == 0) return nullptr;
  const CRYPTO_BUFFER* first = sk_CRYPTO_BUFFER_value(chain, 0);
  const uint8_t* cursor = CRYPTO_BUFFER_data(first);
  const size_t length = CRYPTO_BUFFER_len(first);
  bssl::UniquePtr<X509> cert(d2i_X509(nullptr, &cursor, static_cast<long>(length)));
  if (!cert || cursor != CRYPTO_BUFFER_data(first) + length) return nullptr;
  return cert;
}

}  // namespace

enum ssl_verify_result_t VerifyTVKey(SSL* tls, uint8_t* out_alert) {
  auto* check = static_cast<TVKeyCheck*>(SSL_get_app_data(tls));
  bssl::UniquePtr<X509> cert = PeerCertificate(tls);
  if (check == nullptr || !cert) return ssl_verify_invalid;
  const ASN1_BIT_STRING* key_bits = X509_get0_pubkey_bitstr(cert.get());
  if (key_bits == nullptr) return ssl_verify_invalid;
  SHA256(ASN1_STRING_get0_data(key_bits), static_cast<size_t>(ASN1_STRING_length(key_bits)),
         check->seenDigest.data());
  if (check->acceptAnyKey) return ssl_verify_ok;
  if (CRYPTO_memcmp(check->seenDigest.data(), check->pinnedDigest.data(), 32) == 0) {
    return ssl_verify_ok;
  }
  check->keyChanged = true;
  *out_alert = kAlertBadCertificate;
  return ssl_verify_invalid;
}

bssl::UniquePtr<SSL> ConnectTLS(int fd, const RSAKey& host_key, TVKeyCheck& check) {
  bssl::UniquePtr<SSL_CTX> ctx = MakeClientContext(host_key);
  if (!ctx) return nullptr;
  bssl::UniquePtr<SSL> tls(SSL_new(ctx.get()));
  if (!tls || !SSL_set_fd(tls.get(), fd)) return nullptr;
  SSL_set_custom_verify(tls.get(), SSL_VERIFY_PEER, VerifyTVKey);
  SSL_set_app_data(tls.get(), &check);

  const int64_t start = MonotonicMillis();
  if (start < 0) return nullptr;
  const int64_t deadline = start + kHandshakeMillis;
  for (;;) {
    const int result = SSL_connect(tls.get());
    if (result == 1) break;
    if (!WaitForTLS(tls.get(), result, deadline)) {
      SSL_set_app_data(tls.get(), nullptr);
      return nullptr;
    }
  }
  SSL_set_app_data(tls.get(), nullptr);
  return tls;
}

}  // namespace zentutv
