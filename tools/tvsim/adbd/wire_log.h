#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "tools/tvsim/adbd/message.h"

namespace tvsim {

// One line of the wire log: a message the TV received or sent, or an event on a connection.
struct WireEntry {
  enum class Kind {
    kReceived,   // a message from the host
    kSent,       // a message to the host (as it went out, faults included)
    kEvent,      // connection opened or closed, owner prompt, approval, ...
    kFault,      // a fault the TV injected on purpose
    kHostError,  // the host broke the protocol
  };
  Kind kind = Kind::kEvent;
  int connection = 0;  // 1, 2, ... in the order the simulator accepted them
  uint32_t command = 0;
  uint32_t arg0 = 0;
  uint32_t arg1 = 0;
  uint32_t data_length = 0;
  std::string preview;  // a short printable view of the payload
  std::string text;     // what happened, for events; the whole service a host's "OPEN" names
};

// A short printable view of a payload: text up to 40 characters, other bytes escaped.
std::string PayloadPreview(zentutv::ByteSpan payload);

// "recv WRTE 1 1001 len=12 'hello'" and the like.
std::string FormatEntry(const WireEntry& entry);

// Every message and event of one simulator, in order. Connection threads append; tests read
// and wait. `mutex_` guards `entries_`; with `echo` set each entry also goes to stderr.
class WireLog {
 public:
  explicit WireLog(bool echo = false) : echo_(echo) {}

  void Add(WireEntry entry);
  // An event, fault or host error on a connection.
  void Note(WireEntry::Kind kind, int connection, std::string text);
  // A message received or sent, as its header went over the wire.
  void Message(WireEntry::Kind kind, int connection, const MessageHeader& header,
               zentutv::ByteSpan payload);
  std::vector<WireEntry> Snapshot() const;
  // Waits until `done` holds for the entries so far, or the time is up; returns whether it held.
  bool WaitFor(const std::function<bool(const std::vector<WireEntry>&)>& done,
               std::chrono::milliseconds limit) const;

 private:
  const bool echo_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<WireEntry> entries_;
};

}  // namespace tvsim
