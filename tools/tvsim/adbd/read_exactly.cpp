#include "tools/tvsim/adbd/read_exactly.h"

#include <errno.h>
#include <poll.h>

namespace tvsim {

bool ReadExactly(Transport& transport, std::span<uint8_t> out, int stop_fd) {
  while (!out.empty()) {
    // Read before polling: a TLS session may already hold the bytes.
    const ssize_t count = transport.Read(out);
    if (count > 0) {
      out = out.subspan(static_cast<size_t>(count));
      continue;
    }
    if (count != Transport::kWouldBlock) return false;
    pollfd fds[2] = {{transport.fd(), POLLIN, 0}, {stop_fd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return false;
    if (fds[1].revents != 0) return false;
  }
  return true;
}

}  // namespace tvsim
