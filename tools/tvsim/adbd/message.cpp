#include "tools/tvsim/adbd/message.h"

#include <cstdio>

#include "platform/cursor.h"

namespace tvsim {

using zentutv::ByteCursor;
using zentutv::Bytes;
using zentutv::ByteSpan;

uint32_t ByteSum(ByteSpan payload) {
  uint32_t sum = 0;
  for (uint8_t byte : payload) sum += byte;
  return sum;
}

std::optional<MessageHeader> ParseHeader(ByteSpan bytes) {
  ByteCursor cursor(bytes);
  MessageHeader header;
  if (!cursor.ReadU32LE(&header.command) || !cursor.ReadU32LE(&header.arg0) ||
      !cursor.ReadU32LE(&header.arg1) || !cursor.ReadU32LE(&header.data_length) ||
      !cursor.ReadU32LE(&header.data_check) || !cursor.ReadU32LE(&header.magic)) {
    return std::nullopt;
  }
  return header;
}

Bytes EncodeHeader(const MessageHeader& header) {
  Bytes out;
  out.reserve(kHeaderSize);
  for (uint32_t word : {header.command, header.arg0, header.arg1, header.data_length,
                        header.data_check, header.magic}) {
    zentutv::AppendU32LE(out, word);
  }
  return out;
}

std::string CommandName(uint32_t command) {
  std::string name;
  for (int shift = 0; shift < 32; shift += 8) {
    const char letter = static_cast<char>((command >> shift) & 0xFF);
    if (letter < 'A' || letter > 'Z') {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", command);
      return hex;
    }
    name.push_back(letter);
  }
  return name;
}

}  // namespace tvsim
