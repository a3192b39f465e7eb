/*
 * Builds the short-lived certificate that presents the host's RSA key. MakeHostCertificate wraps
 * the key, draws a random serial, fills in the fields and signs with the same key, giving up with
 * null at the first failure.
 */
#include "adb/host_certificate.h"

#include <openssl/asn1.h>
#include <openssl/evp.h>

#include "platform/random.h"

namespace zentutv {
namespace {

constexpr char kCommonName[] = "ZentuTV iPhone";
constexpr long kValidBeforeSeconds = 3600;
constexpr long kValidAfterSeconds = 86400;

// Uniform in 1 ... 2,147,483,646 by rejection sampling.
bool RandomSerial(long* serial) {
  // Masking leaves 0 to 2147483647; the two end values are drawn again rather than adjusted, which
  // keeps the rest equally likely. The result fits a 32-bit long.
  for (;;) {
    uint8_t bytes[4];
    if (!RandomBytes(bytes)) return false;
    const uint32_t value =
        (uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3]) &
        0x7FFFFFFF;
    if (value >= 1 && value <= 2147483646) {
      *serial = static_cast<long>(value);
      return true;
    }
  }
}

}  // namespace

bssl::UniquePtr<X509> MakeHostCertificate(const RSAKey& key) {
  bssl::UniquePtr<EVP_PKEY> pkey(EVP_PKEY_new());
  bssl::UniquePtr<X509> cert(X509_new());
  long serial = 0;
  // EVP_PKEY_set1_RSA takes its own reference, so the caller's key stays valid and owned by the
  // caller.
  if (!pkey || !cert || !EVP_PKEY_set1_RSA(pkey.get(), key.get()) || !RandomSerial(&serial)) {
    return nullptr;
  }
  X509_NAME* name = X509_get_subject_name(cert.get());
  // Order matters: the subject must be complete before it is copied as issuer, and signing comes
  // last because the signature covers all the other fields.
  const bool built =
      X509_set_version(cert.get(), X509_VERSION_3) &&
      ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial) &&
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                 reinterpret_cast<const uint8_t*>(kCommonName), -1, -1, 0) &&
      X509_set_issuer_name(cert.get(), name) &&
      X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kValidBeforeSeconds) &&
      X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidAfterSeconds) &&
      X509_set_pubkey(cert.get(), pkey.get()) && X509_sign(cert.get(), pkey.get(), EVP_sha256());
  return built ? std::move(cert) : nullptr;
}

}  // namespace zentutv
