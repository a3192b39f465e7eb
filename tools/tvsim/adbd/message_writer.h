#pragma once

#include <cstdint>

#include "platform/bytes.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/transport.h"
#include "tools/tvsim/adbd/wire_log.h"

namespace tvsim {

// Sends the TV's messages on one connection: fills in data_check where the agreed version
// uses checksums, logs each message, and applies the per-message faults (delay, wrong magic,
// wrong checksum, oversized length, closing after N messages). Owned by the connection thread.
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
  bool Send(uint32_t command, uint32_t arg0, uint32_t arg1, zentutv::ByteSpan payload = {});

 private:
  bool Wait(std::chrono::milliseconds delay);
  void Note(const std::string& fault);

  Transport& transport_;
  const Faults& faults_;
  WireLog& log_;
  const int connection_;
  const int stop_fd_;
  bool checksums_ = true;  // until the host's "CNXN" says otherwise
  uint32_t host_max_payload_ = 65536;
  uint32_t sent_ = 0;
};

}  // namespace tvsim
