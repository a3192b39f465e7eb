#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tvsim {

// The TV's own TLS key (RSA 2048) and self-signed certificate, which both wireless ports
// present. Kept in the state directory, so a TV keeps its key across restarts and a fresh
// state directory is a TV with a new key. Immutable once made; any thread may use it.
class TlsIdentity {
 public:
  // Loads the pair from `state_dir`, or makes and stores a new one when there is none, it
  // is unreadable, or `replace` asks for a new key. None with `error`.
  static std::optional<TlsIdentity> LoadOrCreate(const std::filesystem::path& state_dir,
                                                 bool replace, std::string* error);

  EVP_PKEY* key() const { return key_.get(); }
  X509* certificate() const { return certificate_.get(); }

 private:
  TlsIdentity(bssl::UniquePtr<EVP_PKEY> key, bssl::UniquePtr<X509> certificate)
      : key_(std::move(key)), certificate_(std::move(certificate)) {}

  bssl::UniquePtr<EVP_PKEY> key_;
  bssl::UniquePtr<X509> certificate_;
};

}  // namespace tvsim
