#include "tools/tvsim/adbd/listener.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>

namespace tvsim {

using zentutv::UniqueFd;

std::unique_ptr<Listener> Listener::Open(const std::string& address, uint16_t port,
                                         std::string* error) {
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &bound.sin_addr) != 1) {
    *error = "not an IPv4 address: " + address;
    return nullptr;
  }
  UniqueFd socket_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  const int on = 1;
  socklen_t length = sizeof bound;
  if (!socket_fd.valid() ||
      setsockopt(socket_fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(socket_fd.get(), reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
      listen(socket_fd.get(), 16) != 0 ||
      getsockname(socket_fd.get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    *error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<Listener>(
      new Listener(std::move(socket_fd), address, ntohs(bound.sin_port)));
}

void Listener::Start(int stop_fd, Handler handle) {
  thread_ = std::thread(
      [this, stop_fd, handle = std::move(handle)] { AcceptUntilStopped(stop_fd, handle); });
}

void Listener::Join() {
  if (thread_.joinable()) thread_.join();
}

void Listener::AcceptUntilStopped(int stop_fd, const Handler& handle) {
  while (true) {
    pollfd fds[2] = {{stop_fd, POLLIN, 0}, {socket_.get(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
    if (fds[1].revents == 0) continue;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    UniqueFd connection(
        accept4(socket_.get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC));
    if (!connection.valid()) continue;
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    handle(std::move(connection), std::string(text) + ":" + std::to_string(ntohs(peer.sin_port)));
  }
}

}  // namespace tvsim
