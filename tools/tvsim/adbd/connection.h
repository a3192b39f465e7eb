#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/tvsim/adbd/authorized_keys.h"
#include "tools/tvsim/adbd/device.h"
#include "tools/tvsim/adbd/handshake.h"
#include "tools/tvsim/adbd/message.h"
#include "tools/tvsim/adbd/message_writer.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/owner_prompt.h"
#include "tools/tvsim/adbd/stream_hooks.h"
#include "tools/tvsim/adbd/streams.h"
#include "tools/tvsim/adbd/transport.h"
#include "tools/tvsim/adbd/wire_log.h"

namespace tvsim {

// What the connections of one simulator share; every member is safe from any thread.
struct ConnectionContext {
  const AdbdOptions& options;
  const Device& device;
  AuthorizedKeys& keys;
  OwnerPrompt& prompt;
  WireLog& log;
  std::atomic<uint32_t>& next_remote_id;
  std::atomic<uint32_t>& fault_target_matches;  // streams so far that --fault-on's prefix named
  StreamHooks& hooks;                           // --run-before and --ignore
  int stop_fd;                                  // readable once the simulator stops
};

// One host connection to the TV, from the host's "CNXN" to its end. Runs wholly on the
// thread that calls Run, which owns the transport, the streams and their services.
class Connection {
 public:
  Connection(std::unique_ptr<Transport> transport, const ConnectionContext& context, int number,
             std::string peer)
      : transport_(std::move(transport)),
        context_(context),
        number_(number),
        peer_(std::move(peer)) {}

  // Returns when the host closes, a fault or a protocol error ends the connection, or the
  // simulator stops.
  void Run();
  // The same for a host whose "CNXN" came before a TLS handshake that let its key in:
  // the banner goes out at once.
  void RunAfterStartTls(const Message& host_connect);

 private:
  struct Session;  // the per-connection protocol state, alive for one Run

  void Serve(const Message* tls_connect);

  // One round of waiting and handling; false when the connection ends.
  bool Step(Session& session, int wake_fd);
  void StartStall(Session& session);
  bool EndStallWhenDue(Session& session);
  bool ReadMessages(Session& session);
  bool Dispatch(Session& session, const Message& message);
  bool DispatchStreamMessage(Session& session, const Message& message);
  void Log(WireEntry::Kind kind, const std::string& text);

  std::unique_ptr<Transport> transport_;
  const ConnectionContext& context_;
  const int number_;
  const std::string peer_;
};

}  // namespace tvsim
