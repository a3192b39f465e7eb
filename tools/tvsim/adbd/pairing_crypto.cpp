#include "tools/tvsim/adbd/pairing_crypto.h"

#include <openssl/aead.h>
#include <openssl/digest.h>
#include <openssl/hkdf.h>

#include <array>

namespace tvsim {
namespace {

using zentutv::Bytes;
using zentutv::ByteSpan;
using zentutv::SecretBytes;

// The role names include their terminating NUL, as Android's pairing sends them.
constexpr char kServerName[] = "adb pair server";
constexpr char kClientName[] = "adb pair client";
constexpr char kKeyInfo[] = "adb pairing_auth aes-128-gcm key";  // used without its NUL
constexpr size_t kAesKeySize = 16;

const uint8_t* Raw(const char* text) {
  return reinterpret_cast<const uint8_t*>(text);
}

bool InitAead(bssl::ScopedEVP_AEAD_CTX& aead, const SecretBytes& key) {
  return key.size() == kAesKeySize &&
         EVP_AEAD_CTX_init(aead.get(), EVP_aead_aes_128_gcm(), key.data(), key.size(),
                           EVP_AEAD_DEFAULT_TAG_LENGTH, nullptr) == 1;
}

}  // namespace

std::optional<Spake2Server> Spake2Server::Start(std::string_view code, ByteSpan exported) {
  SecretBytes password(zentutv::AsBytes(code));
  password.Append(exported);
  bssl::UniquePtr<SPAKE2_CTX> context(SPAKE2_CTX_new(
      spake2_role_bob, Raw(kServerName), sizeof kServerName, Raw(kClientName), sizeof kClientName));
  Bytes message(SPAKE2_MAX_MSG_SIZE);
  size_t length = 0;
  if (!context || !SPAKE2_generate_msg(context.get(), message.data(), &length, message.size(),
                                       password.data(), password.size())) {
    return std::nullopt;
  }
  message.resize(length);
  return Spake2Server(std::move(context), std::move(message));
}

std::optional<SecretBytes> Spake2Server::Finish(ByteSpan client_message) {
  SecretBytes key(SPAKE2_MAX_KEY_SIZE);
  size_t length = 0;
  if (!context_ || !SPAKE2_process_msg(context_.get(), key.data(), &length, key.size(),
                                       client_message.data(), client_message.size())) {
    context_.reset();
    return std::nullopt;
  }
  context_.reset();
  SecretBytes shared(key.span().first(length));
  return shared;
}

std::optional<SecretBytes> DerivePairingKey(const SecretBytes& shared_key) {
  SecretBytes key(kAesKeySize);
  if (!HKDF(key.data(), key.size(), EVP_sha256(), shared_key.data(), shared_key.size(), nullptr, 0,
            Raw(kKeyInfo), sizeof kKeyInfo - 1)) {
    return std::nullopt;
  }
  return key;
}

std::optional<Bytes> SealPairingRecord(const SecretBytes& key, ByteSpan plaintext) {
  bssl::ScopedEVP_AEAD_CTX aead;
  const std::array<uint8_t, 12> nonce{};
  Bytes out(plaintext.size() + EVP_AEAD_max_overhead(EVP_aead_aes_128_gcm()));
  size_t length = 0;
  if (!InitAead(aead, key) ||
      !EVP_AEAD_CTX_seal(aead.get(), out.data(), &length, out.size(), nonce.data(), nonce.size(),
                         plaintext.data(), plaintext.size(), nullptr, 0)) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::optional<Bytes> OpenPairingRecord(const SecretBytes& key, ByteSpan ciphertext) {
  bssl::ScopedEVP_AEAD_CTX aead;
  const std::array<uint8_t, 12> nonce{};
  Bytes out(ciphertext.size());
  size_t length = 0;
  if (!InitAead(aead, key) ||
      !EVP_AEAD_CTX_open(aead.get(), out.data(), &length, out.size(), nonce.data(), nonce.size(),
                         ciphertext.data(), ciphertext.size(), nullptr, 0)) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

}  // namespace tvsim
