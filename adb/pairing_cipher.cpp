#include "adb/pairing_cipher.h"

#include <openssl/digest.h>
#include <openssl/hkdf.h>
#include <openssl/mem.h>

#include <array>

namespace zentutv {
namespace {

// Both names and the exporter label include their terminating zero byte.
constexpr char kClientName[] = "adb pair client";
constexpr char kServerName[] = "adb pair server";
constexpr char kExporterLabel[] = "adb-label";
constexpr size_t kExportedSize = 64;
constexpr char kKeyInfo[] = "adb pairing_auth aes-128-gcm key";
constexpr size_t kAESKeySize = 16;
constexpr std::array<uint8_t, 12> kZeroNonce{};

}  // namespace

PairingCipher::~PairingCipher() {
  if (ready_) EVP_AEAD_CTX_cleanup(&aead_);
  OPENSSL_cleanse(&aead_, sizeof aead_);
}

bool PairingCipher::Start(SSL* tls, ByteSpan code, Bytes* message) {
  spake_.reset(SPAKE2_CTX_new(spake2_role_alice, reinterpret_cast<const uint8_t*>(kClientName),
                              sizeof kClientName, reinterpret_cast<const uint8_t*>(kServerName),
                              sizeof kServerName));
  SecretBytes exported(kExportedSize);
  if (!spake_ || !SSL_export_keying_material(tls, exported.data(), exported.size(), kExporterLabel,
                                             sizeof kExporterLabel, nullptr, 0,
                                             /*use_context=*/0)) {
    return false;
  }
  SecretBytes password(code);
  password.Append(exported.span());
  exported.Wipe();
  message->resize(SPAKE2_MAX_MSG_SIZE);
  size_t length = 0;
  const bool generated = SPAKE2_generate_msg(spake_.get(), message->data(), &length,
                                             message->size(), password.data(), password.size());
  password.Wipe();
  message->resize(generated ? length : 0);
  return generated;
}

bool PairingCipher::Finish(ByteSpan tv_message) {
  SecretBytes shared(SPAKE2_MAX_KEY_SIZE);
  size_t shared_length = 0;
  if (!SPAKE2_process_msg(spake_.get(), shared.data(), &shared_length, shared.size(),
                          tv_message.data(), tv_message.size())) {
    return false;
  }
  SecretBytes aes_key(kAESKeySize);
  const bool derived =
      HKDF(aes_key.data(), aes_key.size(), EVP_sha256(), shared.data(), shared_length, nullptr, 0,
           reinterpret_cast<const uint8_t*>(kKeyInfo), sizeof kKeyInfo - 1);
  shared.Wipe();
  ready_ = derived && EVP_AEAD_CTX_init(&aead_, EVP_aead_aes_128_gcm(), aes_key.data(),
                                        aes_key.size(), EVP_AEAD_DEFAULT_TAG_LENGTH, nullptr);
  return ready_;
}

std::optional<Bytes> PairingCipher::Seal(ByteSpan plaintext) const {
  if (!ready_) return std::nullopt;
  Bytes out(plaintext.size() + EVP_AEAD_max_overhead(EVP_aead_aes_128_gcm()));
  size_t length = 0;
  if (!EVP_AEAD_CTX_seal(&aead_, out.data(), &length, out.size(), kZeroNonce.data(),
                         kZeroNonce.size(), plaintext.data(), plaintext.size(), nullptr, 0)) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::optional<Bytes> PairingCipher::Open(ByteSpan ciphertext) const {
  if (!ready_) return std::nullopt;
  Bytes out(ciphertext.size());
  size_t length = 0;
  if (!EVP_AEAD_CTX_open(&aead_, out.data(), &length, out.size(), kZeroNonce.data(),
                         kZeroNonce.size(), ciphertext.data(), ciphertext.size(), nullptr, 0)) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

}  // namespace zentutv
