#include "adb/socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <cerrno>
#include <mutex>

#include "adb/address.h"

namespace zentutv {
namespace {

constexpr int kConnectMillis = 8000;

// Linux has no per-socket no-SIGPIPE option, and TLS writes go through write(2), which has no
// MSG_NOSIGNAL; so a write to a TV that hung up must not kill the process.
bool IgnoreBrokenPipe() {
  static bool ignored = [] {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGPIPE, &action, nullptr) == 0;
  }();
  return ignored;
}

}  // namespace

bool WaitSocket(int fd) {
  for (;;) {
    pollfd entry{fd, POLLOUT, 0};
    int count = poll(&entry, 1, kConnectMillis);
    if (count < 0 && errno == EINTR) continue;
    return count > 0 && (entry.revents & POLLOUT) != 0;
  }
}

UniqueFd OpenTVSocket(std::string_view host, int64_t port) {
  in_addr address{};
  if (port < 1 || port > 65535 || !PrivateIPv4(host, &address)) return {};
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(static_cast<uint16_t>(port));
  target.sin_addr = address;

  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return {};
  int flags = fcntl(fd.get(), F_GETFL);
  int one = 1;
  // The protocol is a strict request-acknowledge exchange of small messages.
  setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (flags < 0) return {};
  if (!IgnoreBrokenPipe()) return {};
  if (fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) != 0) return {};

  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    if (errno != EINPROGRESS || !WaitSocket(fd.get())) return {};
  }
  int pending = 0;
  socklen_t length = sizeof pending;
  if (getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &pending, &length) != 0 || pending != 0) return {};
  return fd;
}

}  // namespace zentutv
