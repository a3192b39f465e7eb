#include "tools/tvsim/adbd/tls_transport.h"

#include <errno.h>
#include <openssl/err.h>
#include <poll.h>

#include "tools/tvsim/adbd/socket_bio.h"

namespace tvsim {
namespace {

std::string LastTlsError() {
  const uint32_t code = ERR_peek_last_error();
  if (code == 0) return "no TLS error recorded";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

}  // namespace

enum ssl_verify_result_t VerifyWithPeerCheck(SSL* ssl, uint8_t* out_alert) {
  const auto* check = static_cast<const PeerCheck*>(SSL_get_app_data(ssl));
  const STACK_OF(CRYPTO_BUFFER)* chain = SSL_get0_peer_certificates(ssl);
  if (check == nullptr || chain == nullptr || sk_CRYPTO_BUFFER_num(chain) == 0) {
    *out_alert = SSL_AD_CERTIFICATE_REQUIRED;
    return ssl_verify_invalid;
  }
  const CRYPTO_BUFFER* leaf = sk_CRYPTO_BUFFER_value(chain, 0);
  const uint8_t* der = CRYPTO_BUFFER_data(leaf);
  bssl::UniquePtr<X509> certificate(
      d2i_X509(nullptr, &der, static_cast<long>(CRYPTO_BUFFER_len(leaf))));
  if (!certificate || !(*check)(certificate.get())) {
    *out_alert = SSL_AD_CERTIFICATE_UNKNOWN;
    return ssl_verify_invalid;
  }
  return ssl_verify_ok;
}

TlsTransport::~TlsTransport() {
  // A close_notify, so the host reads a clean end rather than a cut connection.
  if (open_) SSL_shutdown(ssl_.get());
}

bool TlsTransport::WaitFor(int result, int stop_fd, std::string* why) {
  short events = 0;
  switch (SSL_get_error(ssl_.get(), result)) {
    case SSL_ERROR_WANT_READ:
      events = POLLIN;
      break;
    case SSL_ERROR_WANT_WRITE:
      events = POLLOUT;
      break;
    case SSL_ERROR_ZERO_RETURN:
      *why = "host closed the TLS session";
      return false;
    case SSL_ERROR_SYSCALL:
      *why = "host closed the connection";
      return false;
    default:
      *why = LastTlsError();
      return false;
  }
  pollfd fds[2] = {{plain_.fd(), events, 0}, {stop_fd, POLLIN, 0}};
  if (poll(fds, 2, -1) < 0 && errno != EINTR) {
    *why = "poll failed";
    return false;
  }
  if (fds[1].revents != 0) {
    *why = "simulator stopping";
    return false;
  }
  return true;
}

bool TlsTransport::StartTls(SSL_CTX* context, const PeerCheck& check, int stop_fd,
                            std::string* why) {
  ssl_.reset(SSL_new(context));
  bssl::UniquePtr<BIO> bio = NewSocketBio(plain_.fd());
  if (!ssl_ || !bio) {
    *why = "cannot make a TLS session";
    return false;
  }
  SSL_set_bio(ssl_.get(), bio.get(), bio.get());  // takes the one reference
  bio.release();
  SSL_set_accept_state(ssl_.get());
  SSL_set_app_data(ssl_.get(), &check);
  while (true) {
    ERR_clear_error();
    const int result = SSL_do_handshake(ssl_.get());
    if (result == 1) break;
    if (!WaitFor(result, stop_fd, why)) {
      SSL_set_app_data(ssl_.get(), nullptr);
      return false;
    }
  }
  SSL_set_app_data(ssl_.get(), nullptr);  // `check` may go away now
  open_ = true;
  return true;
}

ssize_t TlsTransport::Read(std::span<uint8_t> buffer) {
  if (!ssl_) return plain_.Read(buffer);
  if (!open_) return -1;
  ERR_clear_error();
  const int count = SSL_read(ssl_.get(), buffer.data(), static_cast<int>(buffer.size()));
  if (count > 0) return count;
  switch (SSL_get_error(ssl_.get(), count)) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
      return kWouldBlock;
    case SSL_ERROR_ZERO_RETURN:
      return 0;
    default:
      open_ = false;  // no close_notify on a broken session
      return -1;
  }
}

bool TlsTransport::WriteAll(zentutv::ByteSpan bytes, int stop_fd) {
  if (!ssl_) return plain_.WriteAll(bytes, stop_fd);
  if (!open_) return false;
  if (bytes.empty()) return true;
  // A retried SSL_write must see the same buffer and length; it returns once all is sent.
  while (true) {
    ERR_clear_error();
    const int count = SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size()));
    if (count > 0) return true;
    std::string ignored;
    if (!WaitFor(count, stop_fd, &ignored)) {
      open_ = false;
      return false;
    }
  }
}

}  // namespace tvsim
