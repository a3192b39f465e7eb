// Feeds arbitrary bytes to ReceiveFrame as a TV's side of the connection, at each link
// version that changes the checksum rule.

#include <fcntl.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>

#include "adb/frame.h"

using namespace zentutv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr uint32_t kVersions[] = {0, kChecksumVersion, kHostVersion};
  const uint32_t version = kVersions[data[0] % 3];
  ByteSpan wire(data + 1, size - 1);

  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
  int buffer = 1 << 20;
  setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  TVLink link{UniqueFd(fds[0])};
  link.version = version;
  UniqueFd tv(fds[1]);
  // Inputs are at most a few KiB, well within the socket buffer, so this never blocks.
  if (send(tv.get(), wire.data(), wire.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(wire.size())) {
    return 0;
  }
  tv.reset();  // end of input reads as a closed connection, so nothing waits for a time-out

  FrameHeader header;
  while (auto payload = ReceiveFrame(link, &header, 1)) {
    if (payload->size() > kMaxPayload) __builtin_trap();
  }
  return 0;
}
