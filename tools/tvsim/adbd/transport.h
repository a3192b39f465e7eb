#pragma once

#include <sys/types.h>

#include <span>
#include <string>

#include "platform/bytes.h"
#include "platform/unique_fd.h"

namespace tvsim {

// The byte pipe under one host connection: a plain TCP socket today; a TLS session can take
// its place. Used only by the thread of the connection it belongs to.
class Transport {
 public:
  static constexpr ssize_t kWouldBlock = -2;

  virtual ~Transport() = default;
  // What to poll for readability.
  virtual int fd() const = 0;
  // Bytes read (> 0), 0 when the host closed, kWouldBlock, or -1 on an error.
  virtual ssize_t Read(std::span<uint8_t> buffer) = 0;
  // Writes every byte; false when the host is gone or `stop_fd` became readable meanwhile.
  virtual bool WriteAll(zentutv::ByteSpan bytes, int stop_fd) = 0;
};

// A connected TCP socket, made non-blocking here.
class SocketTransport : public Transport {
 public:
  explicit SocketTransport(zentutv::UniqueFd socket);
  int fd() const override { return socket_.get(); }
  ssize_t Read(std::span<uint8_t> buffer) override;
  bool WriteAll(zentutv::ByteSpan bytes, int stop_fd) override;

 private:
  zentutv::UniqueFd socket_;
};

}  // namespace tvsim
