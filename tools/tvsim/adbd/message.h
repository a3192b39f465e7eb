#pragma once

// ADB messages as the TV reads and writes them: a 24-byte header of six little-endian words
// followed by the payload.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/bytes.h"

namespace tvsim {

inline constexpr uint32_t kCommandConnect = 0x4E584E43;   // "CNXN"
inline constexpr uint32_t kCommandAuth = 0x48545541;      // "AUTH"
inline constexpr uint32_t kCommandOpen = 0x4E45504F;      // "OPEN"
inline constexpr uint32_t kCommandOkay = 0x59414B4F;      // "OKAY"
inline constexpr uint32_t kCommandWrite = 0x45545257;     // "WRTE"
inline constexpr uint32_t kCommandClose = 0x45534C43;     // "CLSE"
inline constexpr uint32_t kCommandStartTls = 0x534C5453;  // "STLS"

inline constexpr uint32_t kAuthToken = 1;
inline constexpr uint32_t kAuthSignature = 2;
inline constexpr uint32_t kAuthPublicKey = 3;

inline constexpr uint32_t kVersionWithChecksums = 0x01000000;
inline constexpr uint32_t kVersionWithoutChecksums = 0x01000001;
inline constexpr size_t kHeaderSize = 24;

struct MessageHeader {
  uint32_t command = 0;
  uint32_t arg0 = 0;
  uint32_t arg1 = 0;
  uint32_t data_length = 0;
  uint32_t data_check = 0;
  uint32_t magic = 0;
};

struct Message {
  uint32_t command = 0;
  uint32_t arg0 = 0;
  uint32_t arg1 = 0;
  zentutv::Bytes payload;
};

// Whether messages under the agreed protocol version carry payload checksums.
inline bool UsesChecksums(uint32_t version) {
  return version <= kVersionWithChecksums;
}

// The sum of all payload bytes modulo 2^32.
uint32_t ByteSum(zentutv::ByteSpan payload);

// Reads the six header words; none when fewer than 24 bytes are given. Checks nothing.
std::optional<MessageHeader> ParseHeader(zentutv::ByteSpan bytes);

// The 24 header bytes of `header`, exactly as given (faults may set any field).
zentutv::Bytes EncodeHeader(const MessageHeader& header);

// "CNXN", "WRTE", ... or the command word in hex when it is no known command.
std::string CommandName(uint32_t command);

}  // namespace tvsim
