/*
 * Carries bytes both ways between a TLS session and a socket pair, with one thread polling the
 * session, the near end and a stop eventfd. Start must have the thread running before the RawHost
 * is used. Since that thread alone uses the session, reads and writes on it never overlap and need
 * no lock.
 */
#include "tests/tvsim/tls_relay.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

namespace tvsim_test {

std::pair<std::unique_ptr<TlsRelay>, RawHost> TlsRelay::Start(TlsClient tls) {
  int ends[2] = {-1, -1};
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
  zentutv::UniqueFd far(ends[1]);
  std::unique_ptr<TlsRelay> relay(new TlsRelay(std::move(tls), zentutv::UniqueFd(ends[0]),
                                               zentutv::UniqueFd(eventfd(0, EFD_CLOEXEC))));
  relay->thread_ = std::thread([raw = relay.get()] { raw->Run(); });
  return {std::move(relay), RawHost::Adopt(std::move(far))};
}

TlsRelay::~TlsRelay() {
  eventfd_write(stop_.get(), 1);
  if (thread_.joinable()) thread_.join();
}

void TlsRelay::Run() {
  while (true) {
    // Bytes already decrypted do not make the descriptor readable, so poll must not sleep while
    // some are held.
    const bool pending = SSL_pending(tls_.ssl()) > 0;
    pollfd fds[3] = {{stop_.get(), POLLIN, 0}, {tls_.fd(), POLLIN, 0}, {near_.get(), POLLIN, 0}};
    if (poll(fds, 3, pending ? 0 : -1) < 0) break;
    if (fds[0].revents != 0) break;
    if (!Move(pending || fds[1].revents != 0, fds[2].revents != 0)) break;
  }
  // Lets the RawHost see the end at once, though the descriptor stays open until the relay is
  // destroyed.
  shutdown(near_.get(), SHUT_RDWR);
}

bool TlsRelay::Move(bool tls_ready, bool near_ready) {
  uint8_t buffer[16384];
  if (tls_ready) {
    std::string why;
    const int count = tls_.ReadSome(buffer, std::chrono::milliseconds(0), &why);
    if (count <= 0) return false;
    if (send(near_.get(), buffer, static_cast<size_t>(count), MSG_NOSIGNAL) != count) {
      return false;
    }
  }
  if (near_ready) {
    const ssize_t count = recv(near_.get(), buffer, sizeof buffer, 0);
    if (count <= 0 || !tls_.Write({buffer, static_cast<size_t>(count)})) return false;
  }
  return true;
}

}  // namespace tvsim_test
