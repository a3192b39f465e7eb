#pragma once

#include <cstdint>

#include "platform/bytes.h"
#include "tools/tvsim/adbd/message.h"

namespace tvsim {

// Cuts the bytes a host sends into messages and refuses what a device refuses: a wrong
// magic, a payload above the TV's maximum, a wrong checksum. Owned by one connection thread.
class MessageReader {
 public:
  enum class Status { kNeedMore, kMessage, kBadMagic, kTooLong, kBadChecksum };

  void Append(zentutv::ByteSpan bytes);

  // Takes the next whole message. A refusal leaves the reader unusable: the connection ends.
  Status Next(uint32_t max_payload, bool verify_checksum, MessageHeader* header, Message* out);

 private:
  zentutv::Bytes buffer_;
  size_t start_ = 0;  // first byte not yet taken
};

}  // namespace tvsim
