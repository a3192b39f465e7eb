#include "adb/transfer.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/clock.h"

namespace zentutv {
namespace {

// Milliseconds left until `start` + `timeout_seconds`, truncated; negative once past.
bool RemainingMillis(const timespec& start, int timeout_seconds, int64_t* remaining) {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
  const int64_t elapsed_nanos =
      (int64_t{now.tv_sec} - start.tv_sec) * 1000000000 + (int64_t{now.tv_nsec} - start.tv_nsec);
  *remaining = (int64_t{timeout_seconds} * 1000000000 - elapsed_nanos) / 1000000;
  return true;
}

}  // namespace

bool TransferLink(TVLink& link, std::span<uint8_t> buffer, Direction direction,
                  int timeout_seconds) {
  if (link.tls) return TransferTLS(link.tls.get(), buffer, direction, timeout_seconds);
  timespec start{};
  if (clock_gettime(CLOCK_MONOTONIC, &start) != 0) return false;
  const short wanted = direction == Direction::kSend ? POLLOUT : POLLIN;
  while (!buffer.empty()) {
    int64_t remaining = 0;
    if (!RemainingMillis(start, timeout_seconds, &remaining) || remaining < 1) return false;
    ssize_t count = direction == Direction::kSend
                        ? send(link.fd.get(), buffer.data(), buffer.size(), MSG_NOSIGNAL)
                        : recv(link.fd.get(), buffer.data(), buffer.size(), 0);
    if (count > 0) {
      buffer = buffer.subspan(static_cast<size_t>(count));
      continue;
    }
    if (count == 0) return false;  // the TV closed the connection
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd entry{link.fd.get(), wanted, 0};
    int ready = poll(&entry, 1, static_cast<int>(std::min<int64_t>(remaining, INT_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (entry.revents & wanted) == 0) return false;
  }
  return true;
}

bool TransferTLS(SSL* tls, std::span<uint8_t> buffer, Direction direction, int timeout_seconds) {
  const int64_t start = MonotonicMillis();
  if (start < 0) return false;
  const int64_t deadline = start + int64_t{timeout_seconds} * 1000;
  while (!buffer.empty()) {
    const int64_t now = MonotonicMillis();
    if (now < 0 || now >= deadline) return false;
    const int chunk = static_cast<int>(std::min<size_t>(buffer.size(), INT_MAX));
    int result = direction == Direction::kSend ? SSL_write(tls, buffer.data(), chunk)
                                               : SSL_read(tls, buffer.data(), chunk);
    if (result > 0) {
      buffer = buffer.subspan(static_cast<size_t>(result));
    } else if (!WaitForTLS(tls, result, deadline)) {
      return false;
    }
  }
  return true;
}

bool WaitForTLS(SSL* tls, int result, int64_t deadline_millis) {
  const int error = SSL_get_error(tls, result);
  short wanted = 0;
  if (error == SSL_ERROR_WANT_READ) {
    wanted = POLLIN;
  } else if (error == SSL_ERROR_WANT_WRITE) {
    wanted = POLLOUT;
  } else {
    return false;  // closed, protocol or system error: nothing to wait for
  }
  for (;;) {
    const int64_t now = MonotonicMillis();
    if (now < 0 || now >= deadline_millis) return false;
    pollfd entry{SSL_get_fd(tls), wanted, 0};
    int ready =
        poll(&entry, 1, static_cast<int>(std::min<int64_t>(deadline_millis - now, INT_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 && (entry.revents & wanted) != 0;
  }
}

}  // namespace zentutv
