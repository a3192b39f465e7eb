#pragma once

#include <fcntl.h>
#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "adb/link.h"
#include "platform/cursor.h"
#include "platform/unique_fd.h"

namespace zentutv {

// A TVLink over one end of a stream socketpair (non-blocking, as a TV socket is) and the TV's
// end for the test to play the peer on.
struct LinkPair {
  LinkPair() {
    int fds[2] = {-1, -1};
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    link = std::make_unique<TVLink>(UniqueFd(fds[0]));
    tv = UniqueFd(fds[1]);
  }
  std::unique_ptr<TVLink> link;
  UniqueFd tv;
};

// Raw ADB header bytes, with every field given by the test (so it can lie).
inline Bytes RawHeader(uint32_t command, uint32_t arg0, uint32_t arg1, uint32_t length,
                       uint32_t check, uint32_t magic) {
  Bytes out;
  for (uint32_t field : {command, arg0, arg1, length, check, magic}) AppendU32LE(out, field);
  return out;
}

inline bool WriteAllTo(int fd, ByteSpan bytes) {
  while (!bytes.empty()) {
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

// One whole message as the peer reads it (blocking), or none when the link closed first.
struct PeerFrame {
  uint32_t command = 0, arg0 = 0, arg1 = 0;
  Bytes payload;
};
inline std::optional<PeerFrame> ReadFrameFrom(int fd) {
  Bytes raw(24);
  if (recv(fd, raw.data(), raw.size(), MSG_WAITALL) != 24) return std::nullopt;
  ByteCursor cursor(raw);
  PeerFrame frame;
  uint32_t length = 0;
  if (!cursor.ReadU32LE(&frame.command) || !cursor.ReadU32LE(&frame.arg0) ||
      !cursor.ReadU32LE(&frame.arg1) || !cursor.ReadU32LE(&length)) {
    return std::nullopt;
  }
  frame.payload.resize(length);
  if (length > 0 && recv(fd, frame.payload.data(), length, MSG_WAITALL) != ssize_t(length)) {
    return std::nullopt;
  }
  return frame;
}

// A well-formed message from the peer, without a checksum (as after a modern handshake).
inline Bytes PeerMessage(uint32_t command, uint32_t arg0, uint32_t arg1, ByteSpan payload = {}) {
  Bytes out = RawHeader(command, arg0, arg1, static_cast<uint32_t>(payload.size()), 0,
                        command ^ 0xFFFFFFFFu);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Whatever the peer can read right now without waiting.
inline Bytes ReadAvailable(int fd) {
  Bytes out;
  uint8_t buffer[70000];
  for (;;) {
    ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

}  // namespace zentutv
