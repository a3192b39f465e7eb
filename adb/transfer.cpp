#include "adb/transfer.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "adb/interruption.h"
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

// A failure short of completion: idle only when a deadline passed with nothing moved.
TransferResult Unfinished(bool deadline_passed, bool moved_any) {
  return deadline_passed && !moved_any ? TransferResult::kIdle : TransferResult::kFailed;
}

// Polls `fd` for `wanted` up to `millis`, also waking on a raised TV interruption when
// `interruptible`. 1: ready; 0: time-out; -1: failed, interrupted or without the wanted bit;
// -2: a signal cut the poll short (try again).
int PollFor(int fd, short wanted, int64_t millis, bool interruptible) {
  pollfd entries[2] = {{fd, wanted, 0}, {TVInterruptionFd(), POLLIN, 0}};
  const int ready =
      poll(entries, interruptible ? 2 : 1, static_cast<int>(std::min<int64_t>(millis, INT_MAX)));
  if (ready < 0) return errno == EINTR ? -2 : -1;
  if (ready == 0) return 0;
  if (interruptible && entries[1].revents != 0) return -1;
  return (entries[0].revents & wanted) != 0 ? 1 : -1;
}

bool Stopped(bool interruptible) {
  return interruptible && TVInterruptionRaised();
}

}  // namespace

TransferResult TransferLinkResult(TVLink& link, std::span<uint8_t> buffer, Direction direction,
                                  int timeout_seconds) {
  if (link.broken) return TransferResult::kFailed;
  if (link.tls) {
    return TransferTLSResult(link.tls.get(), buffer, direction, timeout_seconds,
                             link.interruptible);
  }
  timespec start{};
  if (clock_gettime(CLOCK_MONOTONIC, &start) != 0) return TransferResult::kFailed;
  const size_t total = buffer.size();
  const short wanted = direction == Direction::kSend ? POLLOUT : POLLIN;
  while (!buffer.empty()) {
    const bool moved_any = buffer.size() != total;
    if (Stopped(link.interruptible)) return TransferResult::kFailed;
    int64_t remaining = 0;
    if (!RemainingMillis(start, timeout_seconds, &remaining)) return TransferResult::kFailed;
    if (remaining < 1) return Unfinished(true, moved_any);
    ssize_t count = direction == Direction::kSend
                        ? send(link.fd.get(), buffer.data(), buffer.size(), MSG_NOSIGNAL)
                        : recv(link.fd.get(), buffer.data(), buffer.size(), 0);
    if (count > 0) {
      buffer = buffer.subspan(static_cast<size_t>(count));
      continue;
    }
    if (count == 0) return TransferResult::kFailed;  // the TV closed the connection
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return TransferResult::kFailed;
    const int ready = PollFor(link.fd.get(), wanted, remaining, link.interruptible);
    if (ready == -2) continue;
    if (ready == 0) return Unfinished(true, moved_any);
    if (ready < 0) return TransferResult::kFailed;
  }
  return TransferResult::kDone;
}

TransferResult TransferTLSResult(SSL* tls, std::span<uint8_t> buffer, Direction direction,
                                 int timeout_seconds, bool interruptible) {
  const int64_t start = MonotonicMillis();
  if (start < 0) return TransferResult::kFailed;
  const int64_t deadline = start + int64_t{timeout_seconds} * 1000;
  const size_t total = buffer.size();
  while (!buffer.empty()) {
    const bool moved_any = buffer.size() != total;
    if (Stopped(interruptible)) return TransferResult::kFailed;
    const int64_t now = MonotonicMillis();
    if (now < 0) return TransferResult::kFailed;
    if (now >= deadline) return Unfinished(true, moved_any);
    const int chunk = static_cast<int>(std::min<size_t>(buffer.size(), INT_MAX));
    int result = direction == Direction::kSend ? SSL_write(tls, buffer.data(), chunk)
                                               : SSL_read(tls, buffer.data(), chunk);
    if (result > 0) {
      buffer = buffer.subspan(static_cast<size_t>(result));
      continue;
    }
    const int error = SSL_get_error(tls, result);
    const bool waitable = error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
    if (!WaitForTLS(tls, result, deadline, interruptible)) {
      if (Stopped(interruptible)) return TransferResult::kFailed;
      const int64_t after = MonotonicMillis();
      return Unfinished(waitable && after >= deadline, moved_any);
    }
  }
  return TransferResult::kDone;
}

bool WaitForTLS(SSL* tls, int result, int64_t deadline_millis, bool interruptible) {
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
    if (now < 0 || now >= deadline_millis || Stopped(interruptible)) return false;
    const int ready = PollFor(SSL_get_fd(tls), wanted, deadline_millis - now, interruptible);
    if (ready == -2) continue;
    return ready == 1;
  }
}

}  // namespace zentutv
