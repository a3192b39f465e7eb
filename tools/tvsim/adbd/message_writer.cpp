#include "tools/tvsim/adbd/message_writer.h"

#include <errno.h>
#include <poll.h>

namespace tvsim {

using zentutv::Bytes;
using zentutv::ByteSpan;
using Clock = std::chrono::steady_clock;

bool MessageWriter::Wait(std::chrono::milliseconds delay) {
  pollfd stop{stop_fd_, POLLIN, 0};
  const int result = poll(&stop, 1, static_cast<int>(delay.count()));
  return result == 0 || (result < 0 && errno == EINTR);
}

void MessageWriter::Note(const std::string& fault) {
  log_.Note(WireEntry::Kind::kFault, connection_, fault);
}

bool MessageWriter::Send(uint32_t command, uint32_t arg0, uint32_t arg1, ByteSpan payload) {
  ++sent_;
  Pending message{Clock::now() + faults_.delay_per_message,
                  MessageHeader{command, arg0, arg1, static_cast<uint32_t>(payload.size()),
                                checksums_ ? ByteSum(payload) : 0, command ^ 0xFFFFFFFF},
                  Bytes(payload.begin(), payload.end()),
                  {},
                  !faults_.fault_on && sent_ == faults_.close_after_messages};
  MessageHeader& header = message.header;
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
    message.padding.resize(header.data_length - payload.size());
    Note("data_length " + std::to_string(header.data_length) + " on message " +
         std::to_string(sent_));
  }
  if (faults_.delay_per_message.count() == 0) return Write(message);
  queue_.push_back(std::move(message));
  return !failed_;
}

bool MessageWriter::Write(const Pending& message) {
  log_.Message(WireEntry::Kind::kSent, connection_, message.header, message.payload);
  Bytes bytes = EncodeHeader(message.header);
  bytes.insert(bytes.end(), message.payload.begin(), message.payload.end());
  bytes.insert(bytes.end(), message.padding.begin(), message.padding.end());
  if (!transport_.WriteAll(bytes, stop_fd_)) return false;
  if (message.close_after) {
    Note("closing after " + std::to_string(sent_) + " messages");
    return false;
  }
  return true;
}

bool MessageWriter::Flush() {
  while (!failed_ && !queue_.empty() && queue_.front().due <= Clock::now()) {
    failed_ = !Write(queue_.front());
    queue_.pop_front();
  }
  return !failed_;
}

void MessageWriter::Drain() {
  while (!failed_ && !queue_.empty()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(queue_.front().due - Clock::now());
    if (left.count() > 0 && !Wait(left)) return;
    Flush();
  }
}

std::optional<Clock::time_point> MessageWriter::NextDue() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.front().due;
}

}  // namespace tvsim
