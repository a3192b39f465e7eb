#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/bytes.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/transport.h"
#include "tools/tvsim/adbd/wire_log.h"

namespace tvsim {

// Sends the TV's messages on one connection: fills in data_check where the agreed version
// uses checksums, logs each message, and applies the per-message faults (delay, wrong magic,
// wrong checksum, oversized length, closing after N messages). Owned by the connection thread.
// With a delay, a message leaves that long after it was produced, in order; messages produced
// together leave together, so the delay acts as link latency rather than per-message pacing.
class MessageWriter {
 public:
  MessageWriter(Transport& transport, const Faults& faults, WireLog& log, int connection,
                int stop_fd)
      : transport_(transport),
        faults_(faults),
        log_(log),
        connection_(connection),
        stop_fd_(stop_fd) {}

  void set_checksums(bool on) { checksums_ = on; }
  void set_host_max_payload(uint32_t bytes) { host_max_payload_ = bytes; }

  // False when the message did not go out, or when the TV closes the connection after it:
  // either way the connection ends.
  // With a delay the message is queued and this is true unless an earlier write failed.
  bool Send(uint32_t command, uint32_t arg0, uint32_t arg1, zentutv::ByteSpan payload = {});

  // Writes every queued message that is due; false when the connection must end.
  bool Flush();
  // Writes everything still queued, each at its time (for a connection the TV ends itself).
  void Drain();
  // When the next queued message is due; none when nothing waits.
  std::optional<std::chrono::steady_clock::time_point> NextDue() const;

 private:
  struct Pending {
    std::chrono::steady_clock::time_point due;
    MessageHeader header;
    zentutv::Bytes payload;
    zentutv::Bytes padding;
    bool close_after = false;
  };

  bool Wait(std::chrono::milliseconds delay);
  void Note(const std::string& fault);
  bool Write(const Pending& message);

  Transport& transport_;
  const Faults& faults_;
  WireLog& log_;
  const int connection_;
  const int stop_fd_;
  bool checksums_ = true;  // until the host's "CNXN" says otherwise
  uint32_t host_max_payload_ = 65536;
  uint32_t sent_ = 0;
  std::deque<Pending> queue_;
  bool failed_ = false;
};

}  // namespace tvsim
