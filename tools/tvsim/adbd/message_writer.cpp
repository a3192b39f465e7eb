#include "tools/tvsim/adbd/message_writer.h"

#include <errno.h>
#include <poll.h>

namespace tvsim {

using zentutv::Bytes;
using zentutv::ByteSpan;

bool MessageWriter::Wait(std::chrono::milliseconds delay) {
  pollfd stop{stop_fd_, POLLIN, 0};
  const int result = poll(&stop, 1, static_cast<int>(delay.count()));
  return result == 0 || (result < 0 && errno == EINTR);
}

void MessageWriter::Note(const std::string& fault) {
  log_.Note(WireEntry::Kind::kFault, connection_, fault);
}

bool MessageWriter::Send(uint32_t command, uint32_t arg0, uint32_t arg1, ByteSpan payload) {
  if (faults_.delay_per_message.count() > 0 && !Wait(faults_.delay_per_message)) return false;
  ++sent_;
  MessageHeader header{command,
                       arg0,
                       arg1,
                       static_cast<uint32_t>(payload.size()),
                       checksums_ ? ByteSum(payload) : 0,
                       command ^ 0xFFFFFFFF};
  Bytes padding;
  if (sent_ == faults_.bad_magic_at) {
    header.magic ^= 0x00010000;
    Note("wrong magic on message " + std::to_string(sent_));
  }
  if (sent_ == faults_.bad_checksum_at) {
    header.data_check = ByteSum(payload) + 1;
    if (header.data_check == 0) header.data_check = 1;  // 0 would read as "no checksum"
    Note("wrong checksum on message " + std::to_string(sent_));
  }
  if (sent_ == faults_.oversize_at) {
    // Claims more than the host can take; the padding keeps the byte stream consistent for a
    // host that reads it anyway.
    header.data_length = host_max_payload_ + 1;
    padding.resize(header.data_length - payload.size());
    Note("data_length " + std::to_string(header.data_length) + " on message " +
         std::to_string(sent_));
  }
  log_.Message(WireEntry::Kind::kSent, connection_, header, payload);

  Bytes bytes = EncodeHeader(header);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  bytes.insert(bytes.end(), padding.begin(), padding.end());
  if (!transport_.WriteAll(bytes, stop_fd_)) return false;
  if (sent_ == faults_.close_after_messages) {
    Note("closing after " + std::to_string(sent_) + " messages");
    return false;
  }
  return true;
}

}  // namespace tvsim
