#include "tools/tvsim/adbd/connection.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/unique_fd.h"
#include "tools/tvsim/adbd/message_reader.h"

namespace tvsim {

using Clock = std::chrono::steady_clock;

struct Connection::Session {
  Session(Connection& connection, int wake_fd)
      : writer(*connection.transport_, connection.context_.options.faults, connection.context_.log,
               connection.number_, connection.context_.stop_fd),
        handshake(connection.context_.options, connection.context_.device, connection.context_.keys,
                  connection.context_.prompt, connection.context_.log, connection.number_, wake_fd),
        streams(connection.context_.device, connection.context_.options, connection.context_.log,
                connection.number_, connection.context_.next_remote_id,
                connection.context_.fault_target_matches, connection.context_.hooks) {}

  MessageWriter writer;
  Handshake handshake;
  StreamTable streams;
  MessageReader reader;
  bool stalled = false;
  std::optional<Clock::time_point> stall_end;  // none: stalled for good
};

void Connection::Log(WireEntry::Kind kind, const std::string& text) {
  context_.log.Note(kind, number_, text);
}

namespace {

int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// Until the stall ends or the next delayed message is due, whichever comes first.
int PollTimeout(bool stalled, const std::optional<Clock::time_point>& stall_end,
                const std::optional<Clock::time_point>& next_due) {
  int timeout = stalled && stall_end ? MillisecondsUntil(*stall_end) : -1;
  if (next_due) {
    const int due = MillisecondsUntil(*next_due);
    timeout = timeout < 0 ? due : std::min(timeout, due);
  }
  return timeout;
}

}  // namespace

void Connection::Run() {
  Log(WireEntry::Kind::kEvent, "connection from " + peer_);
  Serve(nullptr);
}

void Connection::RunAfterStartTls(const Message& host_connect) {
  Serve(&host_connect);
}

void Connection::Serve(const Message* tls_connect) {
  zentutv::UniqueFd wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  Session session(*this, wake.get());
  const bool online = !tls_connect || session.handshake.OnTlsConnect(*tls_connect, session.writer);
  while (online && Step(session, wake.get())) {
  }
  // Messages the TV produced before it ended the connection still go out.
  session.writer.Drain();
  Log(WireEntry::Kind::kEvent, "connection closed");
}

bool Connection::Step(Session& session, int wake_fd) {
  // A stalled TV neither reads nor writes; it only waits for the stall to end or a stop.
  std::vector<pollfd> fds = {{context_.stop_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  if (!session.stalled) {
    fds.push_back({transport_->fd(), POLLIN, 0});
    session.streams.AppendWaitFds(&fds);
  }
  const int timeout = PollTimeout(session.stalled, session.stall_end, session.writer.NextDue());
  if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return false;
  if (fds[0].revents != 0) return false;
  if (!session.writer.Flush()) return false;
  if (fds[1].revents != 0) {
    eventfd_t ignored;
    eventfd_read(wake_fd, &ignored);
    if (!session.handshake.OnWake(session.writer)) return false;
  }
  if (session.stalled) return EndStallWhenDue(session);
  if (fds[2].revents != 0 && !ReadMessages(session)) return false;
  if (session.handshake.online() && !context_.options.faults.never_answer) {
    const size_t limit =
        std::min(session.handshake.host_max_payload(), context_.options.max_payload);
    if (!session.streams.Pump(session.writer, limit)) return false;
  }
  if (session.streams.TakeStall()) StartStall(session);
  return true;
}

void Connection::StartStall(Session& session) {
  const std::chrono::milliseconds stall_for = context_.options.faults.stall_for;
  session.stalled = true;
  if (stall_for.count() > 0) session.stall_end = Clock::now() + stall_for;
  Log(WireEntry::Kind::kFault, "stalling in the middle of a transfer");
}

bool Connection::EndStallWhenDue(Session& session) {
  if (!session.stall_end || Clock::now() < *session.stall_end) return true;
  session.stalled = false;
  Log(WireEntry::Kind::kFault, "stall over");
  return session.streams.ResumeAfterStall(session.writer);
}

bool Connection::ReadMessages(Session& session) {
  uint8_t buffer[64 * 1024];
  const ssize_t count = transport_->Read(buffer);
  if (count == Transport::kWouldBlock) return true;
  if (count <= 0) {
    Log(WireEntry::Kind::kEvent, count == 0 ? "host closed the connection" : "read failed");
    return false;
  }
  session.reader.Append({buffer, static_cast<size_t>(count)});
  while (true) {
    MessageHeader header;
    Message message;
    const bool checksums = UsesChecksums(session.handshake.version());
    switch (session.reader.Next(context_.options.max_payload, checksums, &header, &message)) {
      case MessageReader::Status::kNeedMore:
        return true;
      case MessageReader::Status::kBadMagic:
        Log(WireEntry::Kind::kHostError, "wrong magic on " + CommandName(header.command));
        return false;
      case MessageReader::Status::kTooLong:
        Log(WireEntry::Kind::kHostError, "payload of " + std::to_string(header.data_length) +
                                             " bytes on " + CommandName(header.command) +
                                             " exceeds the maximum");
        return false;
      case MessageReader::Status::kBadChecksum:
        Log(WireEntry::Kind::kHostError, "wrong checksum on " + CommandName(header.command));
        return false;
      case MessageReader::Status::kMessage:
        context_.log.Message(WireEntry::Kind::kReceived, number_, header, message.payload);
        if (!Dispatch(session, message)) return false;
        break;
    }
  }
}

bool Connection::Dispatch(Session& session, const Message& message) {
  if (context_.options.faults.never_answer) return true;
  switch (message.command) {
    case kCommandConnect:
      session.streams.DropAll();
      return session.handshake.OnConnect(message, session.writer);
    case kCommandAuth:
      return session.handshake.OnAuth(message, session.writer);
    case kCommandOpen:
    case kCommandWrite:
    case kCommandOkay:
    case kCommandClose:
      if (!session.handshake.online()) {
        Log(WireEntry::Kind::kHostError, CommandName(message.command) + " before authorization");
        return true;
      }
      return DispatchStreamMessage(session, message);
    default:
      Log(WireEntry::Kind::kHostError, "unexpected " + CommandName(message.command));
      return true;
  }
}

bool Connection::DispatchStreamMessage(Session& session, const Message& message) {
  switch (message.command) {
    case kCommandOpen:
      return session.streams.OnOpen(message, session.writer);
    case kCommandWrite:
      return session.streams.OnWrite(message, session.writer);
    case kCommandOkay:
      session.streams.OnOkay(message);
      return true;
    default:
      return session.streams.OnClose(message, session.writer);
  }
}

}  // namespace tvsim
