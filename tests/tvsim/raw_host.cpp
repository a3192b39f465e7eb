#include "tests/tvsim/raw_host.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/cursor.h"

namespace tvsim_test {

using Clock = std::chrono::steady_clock;
using zentutv::ByteCursor;
using zentutv::Bytes;
using zentutv::ByteSpan;

std::optional<RawHost> RawHost::Connect(uint16_t port, const std::string& address) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) return std::nullopt;
  zentutv::UniqueFd socket_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket_fd.valid() ||
      connect(socket_fd.get(), reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    return std::nullopt;
  }
  const int on = 1;
  setsockopt(socket_fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return RawHost(std::move(socket_fd));
}

bool RawHost::Send(uint32_t command, uint32_t arg0, uint32_t arg1, ByteSpan payload,
                   bool checksum) {
  uint32_t sum = 0;
  for (uint8_t byte : payload) sum += byte;
  Bytes bytes;
  for (uint32_t word : {command, arg0, arg1, static_cast<uint32_t>(payload.size()),
                        checksum ? sum : 0, command ^ 0xFFFFFFFF}) {
    zentutv::AppendU32LE(bytes, word);
  }
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return SendBytes(bytes);
}

bool RawHost::SendBytes(ByteSpan bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count =
        send(socket_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    sent += static_cast<size_t>(count);
  }
  return true;
}

bool RawHost::ReadExactly(uint8_t* out, size_t count, Clock::time_point deadline) {
  while (count > 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd fd{socket_.get(), POLLIN, 0};
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t got = recv(socket_.get(), out, count, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

std::optional<Frame> RawHost::Receive(std::chrono::milliseconds limit, uint32_t max_payload) {
  const Clock::time_point deadline = Clock::now() + limit;
  uint8_t header[24];
  if (!ReadExactly(header, sizeof header, deadline)) return std::nullopt;
  ByteCursor cursor(header);
  Frame frame;
  for (uint32_t* field : {&frame.command, &frame.arg0, &frame.arg1, &frame.data_length,
                          &frame.data_check, &frame.magic}) {
    cursor.ReadU32LE(field);
  }
  if (frame.data_length > max_payload) return frame;
  frame.payload.resize(frame.data_length);
  if (!ReadExactly(frame.payload.data(), frame.payload.size(), deadline)) return std::nullopt;
  return frame;
}

bool RawHost::ClosedWithin(std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  uint8_t sink[4096];
  while (true) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd fd{socket_.get(), POLLIN, 0};
    if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t got = recv(socket_.get(), sink, sizeof sink, 0);
    if (got == 0 || (got < 0 && errno != EINTR)) return true;
  }
}

bool RawHost::SilentFor(std::chrono::milliseconds limit) {
  pollfd fd{socket_.get(), POLLIN, 0};
  return poll(&fd, 1, static_cast<int>(limit.count())) == 0;
}

bool RawHost::SendConnect(uint32_t version, uint32_t max_payload) {
  return Send(kCNXN, version, max_payload, std::string_view("host::features=shell_v2,cmd"));
}

std::optional<Frame> RawHost::ConnectWithoutAuth(uint32_t version, uint32_t max_payload) {
  if (!SendConnect(version, max_payload)) return std::nullopt;
  std::optional<Frame> reply = Receive();
  if (!reply || reply->command != kCNXN) return std::nullopt;
  return reply;
}

std::optional<Frame> RawHost::Open(const std::string& service) {
  ++local_id_;
  const std::string name = service + '\0';
  if (!Send(kOPEN, local_id_, 0, std::string_view(name))) return std::nullopt;
  return Receive();
}

std::optional<std::string> RawHost::ReadUntilClose(uint32_t remote_id,
                                                   std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  std::string output;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    std::optional<Frame> frame = Receive(left);
    if (!frame || frame->arg0 != remote_id || frame->arg1 != local_id_) return std::nullopt;
    if (frame->command == kCLSE) return output;
    if (frame->command != kWRTE) return std::nullopt;
    output += frame->text();
    if (!Send(kOKAY, local_id_, remote_id)) return std::nullopt;
  }
}

bool RawHost::Write(uint32_t remote_id, ByteSpan bytes) {
  if (!Send(kWRTE, local_id_, remote_id, bytes)) return false;
  std::optional<Frame> reply = Receive();
  return reply && reply->command == kOKAY && reply->arg0 == remote_id && reply->arg1 == local_id_;
}

Bytes SyncMessage(std::string_view id, uint32_t value, ByteSpan payload) {
  Bytes out(id.begin(), id.end());
  zentutv::AppendU32LE(out, value);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

}  // namespace tvsim_test
