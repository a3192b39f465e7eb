#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/tvsim/adbd/message.h"

namespace tvsim {

// How the TV's owner answers the "allow debugging" prompt.
struct Approval {
  enum class Mode { kAuto, kAfterDelay, kNever, kReject };
  Mode mode = Mode::kAuto;
  std::chrono::milliseconds delay{0};  // for kAfterDelay
};

// Failures the TV produces on demand. Message counts are 1-based over the messages the TV
// sends on one connection; 0 switches a fault off.
// The one stream the stream faults strike: the Nth, counted over the whole TV, whose service
// name starts with `prefix`.
struct FaultTarget {
  std::string prefix;
  uint32_t nth = 1;
};

// A TV shell command run once, just before the TV serves the stream `target` names (the
// owner acting with the remote between two of the host's commands).
struct RunBefore {
  FaultTarget target;
  std::string command;
};

struct Faults {
  bool never_answer = false;          // accept the connection, read, never send anything
  uint32_t close_after_messages = 0;  // close the connection right after sending this many
  uint32_t bad_magic_at = 0;          // this message goes out with a wrong magic
  uint32_t bad_checksum_at = 0;       // ... with a wrong non-zero data_check
  uint32_t oversize_at = 0;           // ... claiming one byte more than the host's maximum
  // Each message leaves this long after it was produced (link latency).
  std::chrono::milliseconds delay_per_message{0};
  std::vector<std::string> refused_services;  // service name prefixes answered with "CLSE"
  uint32_t late_closes = 0;  // "CLSE"s for the previous stream sent before an "OPEN"'s "OKAY"
  uint64_t flood_bytes = 0;  // shell output starts with this many filler bytes
  std::optional<uint64_t> stall_after_bytes;  // a stream that moved this many bytes stalls
  std::chrono::milliseconds stall_for{0};     // how long; 0 means for good
  bool fail_sync_send = false;                // uploads end in "FAIL" instead of "OKAY"
  bool fail_sync_recv = false;                // downloads are answered with "FAIL"
  // A failed or cut upload leaves what arrived in place, as on a TV whose adbd died
  // mid-write; otherwise the TV deletes it, as Android's adbd does.
  bool keep_partial_uploads = false;
  bool recut_sync = false;  // sync replies go out in "WRTE"s cut across message bounds
  bool line_after_status_marker = false;  // an extra output line after the status marker line
  // Aims flood_bytes, stall_after_bytes and close_after_messages at one stream; close-after
  // then counts the messages the TV sends on that stream. None: they strike every stream
  // (close-after counting the connection's messages).
  std::optional<FaultTarget> fault_on;
  // A TV shell command run after each upload is stored, before the TV acknowledges it: the
  // TV changing while the host's transfer is under way.
  std::string after_upload_command;
  // Commands run before the streams they name.
  std::vector<RunBefore> run_before;
  // Streams the TV answers as usual while keeping none of their changes to its model.
  std::vector<FaultTarget> ignored;
};

// The device side of ADB: protocol parameters, authorization and faults.
struct AdbdOptions {
  uint32_t version = kVersionWithoutChecksums;
  uint32_t max_payload = 1024 * 1024;
  bool require_auth = true;  // false: answer "CNXN" at once, as some debugging entries do
  // What the banner advertises after "features=" (none by default): only those the TV
  // serves, which steer a host's choice of service ("cmd", "abb_exec": streamed installs).
  std::vector<std::string> features;
  Approval approval;
  Faults faults;
};

}  // namespace tvsim
