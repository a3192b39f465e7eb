#pragma once

#include <cstddef>

#include "platform/bytes.h"

namespace tvsim {

// What runs behind one stream ("shell:", "sync:"). Called only on the connection's thread.
class StreamService {
 public:
  enum class Output {
    kData,  // bytes were appended
    kWait,  // nothing now: more comes when wait_fd() is readable, or after the host writes
    kEnd,   // nothing more ever: the stream closes
  };

  virtual ~StreamService() = default;
  // Bytes the host wrote to the stream.
  virtual void Receive(zentutv::ByteSpan data) = 0;
  // Appends the next output to `out`, about `hint` bytes (the stream cuts it into messages).
  virtual Output Pull(size_t hint, zentutv::Bytes* out) = 0;
  // A descriptor that becomes readable when Pull may have more, or -1.
  virtual int wait_fd() const { return -1; }
};

}  // namespace tvsim
