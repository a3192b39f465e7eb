/*
 * Plays the host's side of Android's wireless pairing against the simulated TV. After a TLS
 * handshake, both sides run SPAKE2 over the pairing code and derive an AES key; each then sends
 * its peer info sealed with that key. The steps must run in this order, since each needs the
 * result of the one before. PairingResult collects the TV's packets as they arrive, so a test can
 * inspect them even when a later step fails.
 */
#include "tests/tvsim/pairing_client.h"

#include <openssl/aead.h>
#include <openssl/curve25519.h>
#include <openssl/digest.h>
#include <openssl/hkdf.h>

#include <algorithm>
#include <array>

#include "platform/cursor.h"

namespace tvsim_test {

using zentutv::Bytes;
using zentutv::ByteSpan;

namespace {

Bytes Text(std::string_view text, bool with_nul) {
  Bytes out(text.begin(), text.end());
  if (with_nul) out.push_back(0);
  return out;
}

// Seals (or opens) the one record of a side with the all-zero nonce.
std::optional<Bytes> Aead(const Bytes& key, ByteSpan in, bool seal) {
  bssl::ScopedEVP_AEAD_CTX context;
  if (!EVP_AEAD_CTX_init(context.get(), EVP_aead_aes_128_gcm(), key.data(), key.size(), 16,
                         nullptr)) {
    return std::nullopt;
  }
  const std::array<uint8_t, 12> nonce{};
  // Sealing adds a 16-byte tag, so 8192 bytes become 8208. Opening needs less room, and the resize
  // below cuts the buffer to the length really written.
  Bytes out(in.size() + 16);
  size_t length = 0;
  const int ok =
      seal ? EVP_AEAD_CTX_seal(context.get(), out.data(), &length, out.size(), nonce.data(),
                               nonce.size(), in.data(), in.size(), nullptr, 0)
           : EVP_AEAD_CTX_open(context.get(), out.data(), &length, out.size(), nonce.data(),
                               nonce.size(), in.data(), in.size(), nullptr, 0);
  if (!ok) return std::nullopt;
  out.resize(length);
  return out;
}

// The AES key from the SPAKE2 exchange over `code` and the session's exported bytes.
std::optional<Bytes> Spake2Key(PairingClient& client, const std::string& code,
                               PairingResult* result) {
  // The password is the code followed by 64 bytes exported from the TLS session, which ties the
  // exchange to this connection: the same code in another session gives another password.
  Bytes password = Text(code, false);
  Bytes exported(64);
  static const char kLabel[] = "adb-label";
  // sizeof counts the closing NUL, so the label is 10 bytes long. The TV must use the same length
  // or its exported bytes differ.
  if (!SSL_export_keying_material(client.tls().ssl(), exported.data(), exported.size(), kLabel,
                                  sizeof kLabel, nullptr, 0, 0)) {
    return std::nullopt;
  }
  password.insert(password.end(), exported.begin(), exported.end());
  const Bytes client_name = Text("adb pair client", true);
  const Bytes server_name = Text("adb pair server", true);
  // The client takes the alice role and gives its own name first. Both names include their NUL,
  // and they enter the key, so both sides must agree on them to the byte.
  bssl::UniquePtr<SPAKE2_CTX> spake(SPAKE2_CTX_new(spake2_role_alice, client_name.data(),
                                                   client_name.size(), server_name.data(),
                                                   server_name.size()));
  Bytes message(SPAKE2_MAX_MSG_SIZE);
  size_t length = 0;
  if (!spake || !SPAKE2_generate_msg(spake.get(), message.data(), &length, message.size(),
                                     password.data(), password.size())) {
    return std::nullopt;
  }
  message.resize(length);
  if (!client.SendPacket(0, message)) return std::nullopt;
  result->spake = client.ReceivePacket();
  if (!result->spake) return std::nullopt;
  Bytes shared(SPAKE2_MAX_KEY_SIZE);
  // A wrong code does not fail here: the two sides just end up with different secrets, which shows
  // when the peer info cannot be opened.
  if (!SPAKE2_process_msg(spake.get(), shared.data(), &length, shared.size(),
                          result->spake->payload.data(), result->spake->payload.size())) {
    return std::nullopt;
  }
  Bytes key(16);
  static const char kInfo[] = "adb pairing_auth aes-128-gcm key";
  // Shortens the shared secret to the 16 bytes of an AES-128 key, without a salt. Unlike the TLS
  // label, the info text leaves out its NUL.
  if (!HKDF(key.data(), key.size(), EVP_sha256(), shared.data(), length, nullptr, 0,
            reinterpret_cast<const uint8_t*>(kInfo), sizeof kInfo - 1)) {
    return std::nullopt;
  }
  return key;
}

}  // namespace

std::optional<PairingClient> PairingClient::Connect(uint16_t port, const HostKey& key,
                                                    std::string* why) {
  std::optional<zentutv::UniqueFd> socket = ConnectTcp(port);
  if (!socket) {
    *why = "connect refused";
    return std::nullopt;
  }
  std::optional<TlsClient> tls = TlsClient::Handshake(std::move(*socket), &key, why);
  if (!tls) return std::nullopt;
  return PairingClient(std::move(*tls));
}

// The header is 6 bytes: version 1, the type, and the payload length in big-endian order. Sealed
// peer info of 8208 bytes goes out behind 01 01 00 00 20 10.
bool PairingClient::SendPacket(uint8_t type, ByteSpan payload) {
  Bytes packet = {1, type};
  zentutv::AppendU32BE(packet, static_cast<uint32_t>(payload.size()));
  packet.insert(packet.end(), payload.begin(), payload.end());
  return tls_.Write(packet);
}

std::optional<PairingPacket> PairingClient::ReceivePacket() {
  uint8_t header[6];
  if (!tls_.ReadExactly(header)) return std::nullopt;
  zentutv::ByteCursor cursor(header);
  PairingPacket packet;
  uint32_t size = 0;
  cursor.ReadU8(&packet.version);
  cursor.ReadU8(&packet.type);
  cursor.ReadU32BE(&size);
  // The length comes from the other side, so it is limited before memory is set aside for it.
  // Version and type are passed on unchecked for the caller to judge.
  if (size > 16384) return std::nullopt;
  packet.payload.resize(size);
  if (!tls_.ReadExactly(packet.payload)) return std::nullopt;
  return packet;
}

PairingResult PairingClient::Pair(const std::string& code, const HostKey& key) {
  PairingResult result;
  // A PairingClient exists only after a completed handshake, so TLS has succeeded by now.
  result.tls = true;
  const std::optional<Bytes> aes_key = Spake2Key(*this, code, &result);
  if (!aes_key) {
    result.why = "SPAKE2 exchange failed";
    return result;
  }
  // Peer info has a fixed size whatever the key's length, and the zero fill also ends the text.
  // The text must leave room for the type byte and that NUL; a 524-byte record gives 700 base64
  // characters, well within it.
  Bytes info(8192, 0);
  info[0] = 0;  // an RSA public key
  std::copy(key.public_text.begin(), key.public_text.end(), info.begin() + 1);
  const std::optional<Bytes> sealed = Aead(*aes_key, info, true);
  if (!sealed || !SendPacket(1, *sealed)) {
    result.why = "cannot send the peer info";
    return result;
  }
  result.reply = ReceivePacket();
  if (!result.reply) {
    result.why = "no answer to the peer info";
    return result;
  }
  // The reply opens only if the TV derived the same key, so success here confirms the code from
  // the host's side.
  result.info = Aead(*aes_key, result.reply->payload, false);
  if (!result.info) result.why = "the TV's peer info does not decrypt";
  return result;
}

// If connecting fails, the result carries just the reason, and its tls is not set here.
PairingResult PairWith(uint16_t port, const std::string& code, const HostKey& key) {
  PairingResult result;
  std::optional<PairingClient> client = PairingClient::Connect(port, key, &result.why);
  if (!client) return result;
  return client->Pair(code, key);
}

// Skips the type byte and takes the text up to the first NUL: the bytes 0, 'a', 'b', 0 give "ab".
// Info without a NUL after the type byte is refused.
std::optional<std::string> PeerInfoText(const Bytes& info) {
  if (info.size() < 2) return std::nullopt;
  const auto nul = std::find(info.begin() + 1, info.end(), uint8_t{0});
  if (nul == info.end()) return std::nullopt;
  return std::string(info.begin() + 1, nul);
}

}  // namespace tvsim_test
