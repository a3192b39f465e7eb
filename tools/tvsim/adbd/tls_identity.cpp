#include "tools/tvsim/adbd/tls_identity.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/rsa.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/bytes.h"
#include "platform/random.h"
#include "platform/rsa_key.h"
#include "platform/unique_fd.h"

namespace tvsim {
namespace {

using zentutv::Bytes;
using zentutv::SecretBytes;

constexpr const char* kKeyFile = "adb_tls_key.der";  // PKCS#1 RSAPrivateKey, owner-only
constexpr const char* kCertificateFile = "adb_tls_cert.der";
constexpr long kTenYears = 10L * 365 * 24 * 3600;

// Reads straight into wiped memory: no stream buffer keeps a copy of the key.
std::optional<SecretBytes> ReadSecretFile(const std::filesystem::path& path) {
  zentutv::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!fd.valid() || fstat(fd.get(), &status) != 0 || status.st_size > (1 << 16)) {
    return std::nullopt;
  }
  SecretBytes secret(static_cast<size_t>(status.st_size));
  size_t done = 0;
  while (done < secret.size()) {
    const ssize_t count = read(fd.get(), secret.data() + done, secret.size() - done);
    if (count <= 0) return std::nullopt;
    done += static_cast<size_t>(count);
  }
  return secret;
}

// Writes beside the target and renames, so a crash never leaves half a key; `mode` applies
// from the first byte on.
bool WriteFileAtomically(const std::filesystem::path& path, zentutv::ByteSpan bytes, int mode) {
  const std::filesystem::path temporary = path.string() + ".new";
  zentutv::UniqueFd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (!fd.valid()) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (count <= 0) return false;
    written += static_cast<size_t>(count);
  }
  if (fsync(fd.get()) != 0) return false;
  fd.reset();
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bssl::UniquePtr<EVP_PKEY> WrapKey(const zentutv::RSAKey& key) {
  bssl::UniquePtr<EVP_PKEY> pkey(EVP_PKEY_new());
  if (!pkey || !EVP_PKEY_set1_RSA(pkey.get(), key.get())) return nullptr;
  return pkey;
}

// Fills `key` and `certificate` from the files, leaving either empty when it cannot be read.
void Load(const std::filesystem::path& state_dir, bssl::UniquePtr<EVP_PKEY>* key,
          bssl::UniquePtr<X509>* certificate) {
  if (const std::optional<SecretBytes> key_der = ReadSecretFile(state_dir / kKeyFile)) {
    if (std::optional<zentutv::RSAKey> rsa = zentutv::RSAKey::FromPrivateDER(key_der->span())) {
      *key = WrapKey(*rsa);
    }
  }
  std::ifstream in(state_dir / kCertificateFile, std::ios::binary);
  const Bytes cert_der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint8_t* cursor = cert_der.data();
  certificate->reset(d2i_X509(nullptr, &cursor, static_cast<long>(cert_der.size())));
}

bssl::UniquePtr<X509> SelfSign(EVP_PKEY* key) {
  bssl::UniquePtr<X509> certificate(X509_new());
  uint8_t serial[8];
  if (!certificate || !zentutv::RandomBytes(serial)) return nullptr;
  serial[0] &= 0x7F;  // a positive serial number
  bssl::UniquePtr<BIGNUM> serial_number(BN_bin2bn(serial, sizeof serial, nullptr));
  X509_NAME* name = X509_get_subject_name(certificate.get());
  if (!serial_number || !X509_set_version(certificate.get(), X509_VERSION_3) ||
      !BN_to_ASN1_INTEGER(serial_number.get(), X509_get_serialNumber(certificate.get())) ||
      !X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -24 * 3600) ||
      !X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kTenYears) ||
      !X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                  reinterpret_cast<const uint8_t*>("tvsim adbd"), -1, -1, 0) ||
      !X509_set_issuer_name(certificate.get(), name) || !X509_set_pubkey(certificate.get(), key) ||
      !X509_sign(certificate.get(), key, EVP_sha256())) {
    return nullptr;
  }
  return certificate;
}

bool Store(const std::filesystem::path& state_dir, const zentutv::RSAKey& key, X509* certificate) {
  const std::optional<SecretBytes> key_der = key.PrivateDER();
  const int cert_length = i2d_X509(certificate, nullptr);
  if (!key_der || cert_length <= 0) return false;
  Bytes cert_der(static_cast<size_t>(cert_length));
  uint8_t* end = cert_der.data();
  return i2d_X509(certificate, &end) == cert_length &&
         WriteFileAtomically(state_dir / kKeyFile, key_der->span(), 0600) &&
         WriteFileAtomically(state_dir / kCertificateFile, cert_der, 0644);
}

}  // namespace

std::optional<TlsIdentity> TlsIdentity::LoadOrCreate(const std::filesystem::path& state_dir,
                                                     bool replace, std::string* error) {
  if (!replace) {
    bssl::UniquePtr<EVP_PKEY> key;
    bssl::UniquePtr<X509> certificate;
    Load(state_dir, &key, &certificate);
    if (key && certificate && X509_check_private_key(certificate.get(), key.get())) {
      return TlsIdentity(std::move(key), std::move(certificate));
    }
  }
  std::optional<zentutv::RSAKey> rsa = zentutv::RSAKey::Generate(2048);
  bssl::UniquePtr<EVP_PKEY> key = rsa ? WrapKey(*rsa) : nullptr;
  bssl::UniquePtr<X509> certificate = key ? SelfSign(key.get()) : nullptr;
  if (!certificate || !Store(state_dir, *rsa, certificate.get())) {
    *error = "cannot make or store the TV's TLS key in " + state_dir.string();
    return std::nullopt;
  }
  return TlsIdentity(std::move(key), std::move(certificate));
}

}  // namespace tvsim
