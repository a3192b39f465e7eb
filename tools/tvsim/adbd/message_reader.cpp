#include "tools/tvsim/adbd/message_reader.h"

#include "platform/cursor.h"

namespace tvsim {

using zentutv::ByteCursor;
using zentutv::ByteSpan;

void MessageReader::Append(ByteSpan bytes) {
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

MessageReader::Status MessageReader::Next(uint32_t max_payload, bool verify_checksum,
                                          MessageHeader* header, Message* out) {
  ByteCursor cursor(ByteSpan(buffer_).subspan(start_));
  ByteSpan header_bytes;
  if (!cursor.ReadBytes(kHeaderSize, &header_bytes)) return Status::kNeedMore;
  *header = *ParseHeader(header_bytes);
  if ((header->command ^ header->magic) != 0xFFFFFFFF) return Status::kBadMagic;
  if (header->data_length > max_payload) return Status::kTooLong;
  ByteSpan payload;
  if (!cursor.ReadBytes(header->data_length, &payload)) return Status::kNeedMore;
  if (verify_checksum && header->data_check != ByteSum(payload)) return Status::kBadChecksum;

  out->command = header->command;
  out->arg0 = header->arg0;
  out->arg1 = header->arg1;
  out->payload.assign(payload.begin(), payload.end());
  start_ += kHeaderSize + header->data_length;
  if (start_ > 1 << 20) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(start_));
    start_ = 0;
  }
  return Status::kMessage;
}

}  // namespace tvsim
