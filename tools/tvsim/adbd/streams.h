#pragma once

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "tools/tvsim/adbd/device.h"
#include "tools/tvsim/adbd/message.h"
#include "tools/tvsim/adbd/message_writer.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/stream_hooks.h"
#include "tools/tvsim/adbd/stream_service.h"
#include "tools/tvsim/adbd/wire_log.h"

namespace tvsim {

// The open streams of one connection and their flow control: the TV sends a stream's next
// "WRTE" only after the host's "OKAY" for the previous one, and acknowledges every host
// "WRTE" once its service took the bytes. Owned by the connection thread. Every On... and
// Pump returns false when the connection must end.
class StreamTable {
 public:
  StreamTable(const Device& device, const AdbdOptions& options, WireLog& log, int connection,
              std::atomic<uint32_t>& next_remote_id, std::atomic<uint32_t>& fault_target_matches,
              StreamHooks& hooks)
      : device_(device),
        options_(options),
        log_(log),
        connection_(connection),
        next_remote_id_(next_remote_id),
        fault_target_matches_(fault_target_matches),
        hooks_(hooks) {}

  bool OnOpen(const Message& message, MessageWriter& writer);
  bool OnWrite(const Message& message, MessageWriter& writer);
  void OnOkay(const Message& message);
  bool OnClose(const Message& message, MessageWriter& writer);

  // Sends what the services have ready, at most `payload_limit` bytes per "WRTE", and closes
  // the streams whose service ended.
  bool Pump(MessageWriter& writer, size_t payload_limit);
  // The descriptors of services that wait for output.
  void AppendWaitFds(std::vector<pollfd>* fds) const;
  // Drops every stream without a word, as when the host connects anew.
  void DropAll() { streams_.clear(); }
  // True once, when a stream has moved as many bytes as the stall fault allows.
  bool TakeStall();
  // Sends what the stall held back.
  bool ResumeAfterStall(MessageWriter& writer);

 private:
  struct Stream {
    uint32_t local_id = 0;  // the host's id
    std::unique_ptr<StreamService> service;
    zentutv::Bytes pending;  // output pulled from the service, not yet sent
    bool awaiting_okay = false;
    uint64_t bytes_moved = 0;
    bool aimed = true;  // the stream faults strike this stream
    uint32_t sent = 0;  // messages the TV sent on it
  };
  using StreamMap = std::map<uint32_t, Stream>;  // by the TV's (remote) id

  bool Refuse(uint32_t local_id, const std::string& why, MessageWriter& writer);
  bool SendLateCloses(MessageWriter& writer);
  // Sends the stream's next "WRTE" or its "CLSE"; erases a closed stream and moves `it` on.
  bool PumpOne(StreamMap::iterator& it, MessageWriter& writer, size_t payload_limit);
  void Count(Stream& stream, size_t bytes);
  // Whether the stream faults strike a new stream of this service.
  bool Aimed(std::string_view service);
  // Sends one message of the stream; false also when the aimed close-after ends the
  // connection with it.
  bool SendOn(Stream& stream, MessageWriter& writer, uint32_t command, uint32_t arg0, uint32_t arg1,
              zentutv::ByteSpan payload = {});
  uint32_t NewRemoteId();
  void Log(WireEntry::Kind kind, const std::string& text);

  const Device& device_;
  const AdbdOptions& options_;
  WireLog& log_;
  const int connection_;
  std::atomic<uint32_t>& next_remote_id_;
  std::atomic<uint32_t>& fault_target_matches_;
  StreamHooks& hooks_;
  StreamMap streams_;
  std::optional<std::pair<uint32_t, uint32_t>> last_closed_;    // (remote id, local id)
  std::optional<std::pair<uint32_t, uint32_t>> deferred_okay_;  // (remote id, local id)
  bool stall_due_ = false;
  bool stalled_once_ = false;
};

}  // namespace tvsim
