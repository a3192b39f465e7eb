#pragma once

#include <cstdint>
#include <span>

#include "platform/bytes.h"

namespace zentutv {

// A bounds-checked read cursor over untrusted bytes. Every read either succeeds whole and
// advances, or fails and leaves the cursor where it was.
class ByteCursor {
 public:
  explicit ByteCursor(ByteSpan bytes) : rest_(bytes) {}

  size_t remaining() const { return rest_.size(); }
  bool empty() const { return rest_.empty(); }
  ByteSpan rest() const { return rest_; }

  bool ReadU8(uint8_t* out);
  bool PeekU8(uint8_t* out) const;
  bool ReadU16BE(uint16_t* out);
  bool ReadU16LE(uint16_t* out);
  bool ReadU32LE(uint32_t* out);
  bool ReadU32BE(uint32_t* out);
  // Takes the next `count` bytes as a sub-span.
  bool ReadBytes(size_t count, ByteSpan* out);
  bool Skip(size_t count);

 private:
  ByteSpan rest_;
};

// Little-endian writers for building wire messages.
void AppendU32LE(Bytes& out, uint32_t value);
void AppendU32BE(Bytes& out, uint32_t value);

}  // namespace zentutv
