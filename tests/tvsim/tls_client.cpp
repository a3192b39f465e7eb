/*
 * Plays the host's part against the simulated TV, from the first TCP byte to an established TLS
 * session. ConnectWithStartTls dials the port, trades bare CNXN and STLS headers on the raw socket
 * and then gives that same descriptor to TlsClient::Handshake, so the header exchange must stop
 * exactly where the TLS records begin. From then on the client owns socket, context and session
 * together. ReadExactly and EndsWithoutData are both built on ReadSome, whose result and `why`
 * text tell data, a clean end, a timeout and a broken session apart.
 */
#include "tests/tvsim/tls_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/digest.h>
#include <openssl/err.h>
#include <openssl/sha.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "platform/cursor.h"

namespace tvsim_test {

using zentutv::Bytes;
using zentutv::ByteSpan;

namespace {

// ERR_get_error takes the oldest entry off this thread's queue. Callers clear the queue before the
// TLS call, or a leftover from earlier work would be reported as the cause.
std::string TlsError() {
  char text[256];
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  return text;
}

// One ADB message in plain, as a host sends it before TLS.
Bytes PlainMessage(uint32_t command, uint32_t arg0, uint32_t arg1, std::string_view payload) {
  Bytes out;
  uint32_t sum = 0;
  // The cast keeps bytes above 127 from counting as negative where char is signed. The payload
  // "ab" gives 97 + 98 = 195.
  for (char c : payload) sum += static_cast<uint8_t>(c);
  // The order of the words is the wire order. The last one is the command with every bit flipped,
  // so kSTLS, 0x534C5453, goes out with 0xACB3ABAC.
  for (uint32_t word :
       {command, arg0, arg1, static_cast<uint32_t>(payload.size()), sum, command ^ 0xFFFFFFFF}) {
    zentutv::AppendU32LE(out, word);
  }
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// send may take just part of the bytes, so the rest is offered again until none is left.
// MSG_NOSIGNAL turns a closed peer into a false result here, where no SigpipeGuard is held.
bool SendAll(int fd, ByteSpan bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(sent));
  }
  return true;
}

// A bare header, read with recv so no byte past it is taken from the TLS handshake.
std::optional<Frame> ReceivePlainHeader(int fd) {
  uint8_t header[24];
  size_t got = 0;
  while (got < sizeof header) {
    // Asks for no more than the header still lacks: after a first read of 10 bytes, at most 14.
    const ssize_t count = recv(fd, header + got, sizeof header - got, 0);
    if (count <= 0) return std::nullopt;
    got += static_cast<size_t>(count);
  }
  zentutv::ByteCursor cursor(header);
  Frame frame;
  // Fields are filled in wire order, so this list must not be rearranged. A payload, if
  // data_length announces one, stays unread in the socket.
  for (uint32_t* field : {&frame.command, &frame.arg0, &frame.arg1, &frame.data_length,
                          &frame.data_check, &frame.magic}) {
    cursor.ReadU32LE(field);
  }
  return frame;
}

// Blocks SIGPIPE on this thread while the client writes and takes back one the write raised:
// a TV that closed shows as a failed write, while SIGPIPE keeps its default action for the
// simulator's threads in the same process, so a TV raising it still ends the test.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    // A write raises SIGPIPE on the thread that made it, so blocking it in this one thread is
    // enough.
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeGuard() {
    // The zero timeout makes sigtimedwait a mere check that returns at once when nothing is
    // pending. It has to come before the old mask returns, since unblocking would deliver a
    // SIGPIPE still waiting.
    const timespec now{};
    sigtimedwait(&pipe_, nullptr, &now);
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t pipe_;
  sigset_t old_;
};

}  // namespace

// Null when any step fails. EVP_PKEY_set1_RSA takes its own reference, so the caller's key stays
// the caller's. The subject name is edited in place before it is copied as the issuer, and signing
// comes last because the signature covers all the other fields. The certificate is valid from an
// hour ago to an hour ahead, which leaves room for small clock differences.
bssl::UniquePtr<X509> SelfSignedCertificate(const zentutv::RSAKey& key) {
  bssl::UniquePtr<EVP_PKEY> pkey(EVP_PKEY_new());
  bssl::UniquePtr<X509> certificate(X509_new());
  if (!pkey || !certificate || !EVP_PKEY_set1_RSA(pkey.get(), key.get())) return nullptr;
  X509* cert = certificate.get();
  X509_NAME* name = X509_get_subject_name(cert);
  if (!X509_set_version(cert, X509_VERSION_3) ||
      !ASN1_INTEGER_set(X509_get_serialNumber(cert), 1) ||
      !X509_gmtime_adj(X509_getm_notBefore(cert), -3600) ||
      !X509_gmtime_adj(X509_getm_notAfter(cert), 3600) ||
      !X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                  reinterpret_cast<const uint8_t*>("host"), -1, -1, 0) ||
      !X509_set_issuer_name(cert, name) || !X509_set_pubkey(cert, pkey.get()) ||
      !X509_sign(cert, pkey.get(), EVP_sha256())) {
    return nullptr;
  }
  return certificate;
}

// The 32 digest bytes become 64 hex digits; a certificate without a readable key gives an empty
// string.
std::string KeyDigest(X509* certificate) {
  const ASN1_BIT_STRING* key_bits = X509_get0_pubkey_bitstr(certificate);
  if (key_bits == nullptr) return "";
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(ASN1_STRING_get0_data(key_bits), static_cast<size_t>(ASN1_STRING_length(key_bits)),
         digest);
  return zentutv::HexEncode(digest);
}

std::optional<zentutv::UniqueFd> ConnectTcp(uint16_t port) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  zentutv::UniqueFd socket_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket_fd.valid() ||
      connect(socket_fd.get(), reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    return std::nullopt;
  }
  // These limits outlive this function: they also bound the plain header exchange and the TLS
  // handshake, which block on the same descriptor.
  const timeval limit{10, 0};
  setsockopt(socket_fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(socket_fd.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  return socket_fd;
}

// Takes the socket by value, so each early return closes it.
std::optional<TlsClient> TlsClient::Handshake(zentutv::UniqueFd socket, const HostKey* key,
                                              std::string* why) {
  bssl::UniquePtr<SSL_CTX> context(SSL_CTX_new(TLS_method()));
  if (!context || !SSL_CTX_set_min_proto_version(context.get(), TLS1_3_VERSION)) return {};
  // The TV's certificate is self-signed; pinning it is the host's business, not TLS's.
  SSL_CTX_set_custom_verify(context.get(), SSL_VERIFY_PEER,
                            [](SSL*, uint8_t*) { return ssl_verify_ok; });
  if (key != nullptr) {
    // The context takes its own references to certificate and key, so both locals may go at the
    // end of this block.
    bssl::UniquePtr<X509> certificate = SelfSignedCertificate(key->key);
    bssl::UniquePtr<EVP_PKEY> pkey(EVP_PKEY_new());
    if (!certificate || !pkey || !EVP_PKEY_set1_RSA(pkey.get(), key->key.get()) ||
        !SSL_CTX_use_certificate(context.get(), certificate.get()) ||
        !SSL_CTX_use_PrivateKey(context.get(), pkey.get())) {
      *why = "cannot set the client certificate";
      return std::nullopt;
    }
  }
  bssl::UniquePtr<SSL> ssl(SSL_new(context.get()));
  // SSL_set_fd does not take over the descriptor; `socket` stays its owner and moves into the
  // client below.
  if (!ssl || !SSL_set_fd(ssl.get(), socket.get())) return std::nullopt;
  ERR_clear_error();
  SigpipeGuard guard;
  if (SSL_connect(ssl.get()) != 1) {
    *why = TlsError();
    return std::nullopt;
  }
  return TlsClient(std::move(socket), std::move(context), std::move(ssl));
}

X509* TlsClient::server_certificate() const {
  // Borrowed: SSL_get_peer_certificate's reference goes back at once, the session keeps one.
  bssl::UniquePtr<X509> certificate(SSL_get_peer_certificate(ssl_.get()));
  return certificate.get();
}

bool TlsClient::Write(ByteSpan bytes) {
  SigpipeGuard guard;
  // Without partial-write mode SSL_write reports success once the whole buffer is written, so
  // another count means failure and there is no rest to resend.
  return SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size())) ==
         static_cast<int>(bytes.size());
}

int TlsClient::ReadSome(std::span<uint8_t> out, std::chrono::milliseconds limit, std::string* why) {
  // TLS decrypts whole records. Reading 1 byte of a 5-byte record leaves 4 in the session while
  // the socket may be silent, and polling then would report a false timeout.
  if (SSL_pending(ssl_.get()) == 0) {
    pollfd fd{socket_.get(), POLLIN, 0};
    // `limit` bounds the wait for the socket to become readable. When just part of a record has
    // come, SSL_read may block further, up to the socket's own receive timeout if it has one.
    if (poll(&fd, 1, static_cast<int>(limit.count())) <= 0) {
      *why = "timeout";
      return -1;
    }
  }
  ERR_clear_error();
  const int count = SSL_read(ssl_.get(), out.data(), static_cast<int>(out.size()));
  if (count > 0) return count;
  // A close_notify is the clean end. A socket that closes without one leaves the error queue empty
  // and is told as "connection cut". SSL_get_error looks at the queue too, which is why it was
  // cleared before the read.
  if (SSL_get_error(ssl_.get(), count) == SSL_ERROR_ZERO_RETURN) return 0;
  *why = ERR_peek_error() != 0 ? TlsError() : "connection cut";
  return -1;
}

// `limit` starts afresh for each piece, so bytes that trickle in can take longer than `limit` in
// total. A session that ends early gives false, with the first part of `out` already overwritten.
bool TlsClient::ReadExactly(std::span<uint8_t> out, std::chrono::milliseconds limit) {
  std::string why;
  while (!out.empty()) {
    const int count = ReadSome(out, limit, &why);
    if (count <= 0) return false;
    out = out.subspan(static_cast<size_t>(count));
  }
  return true;
}

bool TlsClient::EndsWithoutData(std::chrono::milliseconds limit) {
  uint8_t byte = 0;
  std::string why;
  const int count = ReadSome({&byte, 1}, limit, &why);
  // The text "timeout" is what separates a session still open from a broken one, so it must stay
  // the same as in ReadSome.
  return count == 0 || (count < 0 && why != "timeout");
}

std::optional<TlsClient> ConnectWithStartTls(uint16_t port, const HostKey* key, Frame* start_tls,
                                             std::string* why) {
  std::optional<zentutv::UniqueFd> socket = ConnectTcp(port);
  if (!socket) {
    *why = "connect refused";
    return std::nullopt;
  }
  if (!SendAll(socket->get(),
               PlainMessage(kCNXN, 0x01000001, 65536, "host::features=shell_v2,cmd"))) {
    *why = "cannot send CNXN";
    return std::nullopt;
  }
  std::optional<Frame> answer = ReceivePlainHeader(socket->get());
  if (!answer) {
    *why = "no answer to CNXN";
    return std::nullopt;
  }
  *start_tls = *answer;
  // The answer is handed out before this check, so a caller can inspect a wrong one. A payload
  // announced here would still lie in the socket and be taken for the start of the TLS handshake.
  if (answer->command != kSTLS || answer->data_length != 0) {
    *why = "answer to CNXN is no bare STLS";
    return std::nullopt;
  }
  if (!SendAll(socket->get(), PlainMessage(kSTLS, 0x01000000, 0, ""))) {
    *why = "cannot send STLS";
    return std::nullopt;
  }
  return TlsClient::Handshake(std::move(*socket), key, why);
}

}  // namespace tvsim_test
