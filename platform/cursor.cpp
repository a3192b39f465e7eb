#include "platform/cursor.h"

namespace zentutv {

bool ByteCursor::ReadU8(uint8_t* out) {
  if (rest_.empty()) return false;
  *out = rest_[0];
  rest_ = rest_.subspan(1);
  return true;
}

bool ByteCursor::PeekU8(uint8_t* out) const {
  if (rest_.empty()) return false;
  *out = rest_[0];
  return true;
}

bool ByteCursor::ReadU16BE(uint16_t* out) {
  ByteSpan b;
  if (!ReadBytes(2, &b)) return false;
  *out = static_cast<uint16_t>((b[0] << 8) | b[1]);
  return true;
}

bool ByteCursor::ReadU16LE(uint16_t* out) {
  ByteSpan b;
  if (!ReadBytes(2, &b)) return false;
  *out = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool ByteCursor::ReadU32LE(uint32_t* out) {
  ByteSpan b;
  if (!ReadBytes(4, &b)) return false;
  *out = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return true;
}

bool ByteCursor::ReadU32BE(uint32_t* out) {
  ByteSpan b;
  if (!ReadBytes(4, &b)) return false;
  *out = uint32_t{b[3]} | uint32_t{b[2]} << 8 | uint32_t{b[1]} << 16 | uint32_t{b[0]} << 24;
  return true;
}

bool ByteCursor::ReadBytes(size_t count, ByteSpan* out) {
  if (count > rest_.size()) return false;
  *out = rest_.first(count);
  rest_ = rest_.subspan(count);
  return true;
}

bool ByteCursor::Skip(size_t count) {
  ByteSpan ignored;
  return ReadBytes(count, &ignored);
}

void AppendU32LE(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendU32BE(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace zentutv
