#include "tools/tvsim/adbd/streams.h"

#include <algorithm>

#include "tools/tvsim/adbd/dropped_changes_service.h"
#include "tools/tvsim/adbd/services.h"

namespace tvsim {

using zentutv::ByteSpan;

void StreamTable::Log(WireEntry::Kind kind, const std::string& text) {
  log_.Note(kind, connection_, text);
}

uint32_t StreamTable::NewRemoteId() {
  uint32_t id = 0;
  while (id == 0) id = next_remote_id_.fetch_add(1);
  return id;
}

bool StreamTable::Aimed(std::string_view service) {
  const std::optional<FaultTarget>& target = options_.faults.fault_on;
  if (!target) return true;
  if (!service.starts_with(target->prefix)) return false;
  const bool aimed = fault_target_matches_.fetch_add(1) + 1 == target->nth;
  if (aimed) Log(WireEntry::Kind::kFault, "stream faults aimed at " + std::string(service));
  return aimed;
}

bool StreamTable::SendOn(Stream& stream, MessageWriter& writer, uint32_t command, uint32_t arg0,
                         uint32_t arg1, ByteSpan payload) {
  if (!writer.Send(command, arg0, arg1, payload)) return false;
  const Faults& faults = options_.faults;
  ++stream.sent;
  if (!faults.fault_on || !stream.aimed || stream.sent != faults.close_after_messages) return true;
  Log(WireEntry::Kind::kFault,
      "closing after " + std::to_string(stream.sent) + " messages on the aimed stream");
  return false;
}

bool StreamTable::Refuse(uint32_t local_id, const std::string& why, MessageWriter& writer) {
  Log(WireEntry::Kind::kEvent, "refused stream " + std::to_string(local_id) + ": " + why);
  return writer.Send(kCommandClose, 0, local_id);
}

bool StreamTable::SendLateCloses(MessageWriter& writer) {
  if (!last_closed_) return true;
  for (uint32_t i = 0; i < options_.faults.late_closes; ++i) {
    Log(WireEntry::Kind::kFault,
        "late \"CLSE\" for stream " + std::to_string(last_closed_->second));
    if (!writer.Send(kCommandClose, last_closed_->first, last_closed_->second)) return false;
  }
  return true;
}

bool StreamTable::OnOpen(const Message& message, MessageWriter& writer) {
  const uint32_t local_id = message.arg0;
  if (local_id == 0) {
    Log(WireEntry::Kind::kHostError, "\"OPEN\" with local id 0");
    return true;
  }
  if (message.arg1 != 0) Log(WireEntry::Kind::kHostError, "\"OPEN\" with a non-zero arg1");
  const std::string_view payload = zentutv::AsText(message.payload);
  // "abb_exec:" separates its arguments by zero bytes; only the last one ends the name.
  const size_t zero = payload.starts_with("abb_exec:") ? payload.rfind('\0') : payload.find('\0');
  if (zero == std::string_view::npos || zero + 1 != payload.size()) {
    Log(WireEntry::Kind::kHostError, "service name without exactly one terminating zero byte");
  }
  const std::string_view name = payload.substr(0, zero);
  if (std::any_of(streams_.begin(), streams_.end(),
                  [&](const auto& entry) { return entry.second.local_id == local_id; })) {
    Log(WireEntry::Kind::kHostError, "\"OPEN\" reuses local id " + std::to_string(local_id));
  }

  if (!SendLateCloses(writer)) return false;
  for (const std::string& prefix : options_.faults.refused_services) {
    if (name.starts_with(prefix)) {
      Log(WireEntry::Kind::kFault, "service refused: " + std::string(name));
      return writer.Send(kCommandClose, 0, local_id);
    }
  }
  std::string why;
  const bool aimed = Aimed(name);
  const bool drop_changes = hooks_.BeforeStream(name, connection_);
  const std::optional<std::string> model_before =
      drop_changes ? device_.SaveModelText() : std::nullopt;
  std::unique_ptr<StreamService> service =
      OpenService(name, device_, options_.faults, aimed, log_, connection_, &why);
  if (!service) return Refuse(local_id, std::string(name) + ": " + why, writer);
  if (model_before) {
    service = std::make_unique<DroppedChangesService>(std::move(service), device_, *model_before,
                                                      log_, connection_);
  }
  const uint32_t remote_id = NewRemoteId();
  Stream& stream = streams_[remote_id] = Stream{local_id, std::move(service), {}, false, 0, aimed};
  return SendOn(stream, writer, kCommandOkay, remote_id, local_id);
}

bool StreamTable::OnWrite(const Message& message, MessageWriter& writer) {
  auto it = streams_.find(message.arg1);
  if (it == streams_.end() || it->second.local_id != message.arg0) {
    Log(WireEntry::Kind::kHostError, "\"WRTE\" for no open stream");
    return true;
  }
  Stream& stream = it->second;
  stream.service->Receive(message.payload);
  Count(stream, message.payload.size());
  if (stall_due_) {
    // A stalled TV takes the bytes but does not acknowledge them until it wakes up.
    deferred_okay_ = {it->first, stream.local_id};
    return true;
  }
  return SendOn(stream, writer, kCommandOkay, it->first, stream.local_id);
}

bool StreamTable::ResumeAfterStall(MessageWriter& writer) {
  if (!deferred_okay_) return true;
  const auto [remote_id, local_id] = *std::exchange(deferred_okay_, std::nullopt);
  auto it = streams_.find(remote_id);
  if (it == streams_.end()) return writer.Send(kCommandOkay, remote_id, local_id);
  return SendOn(it->second, writer, kCommandOkay, remote_id, local_id);
}

void StreamTable::OnOkay(const Message& message) {
  auto it = streams_.find(message.arg1);
  if (it == streams_.end() || it->second.local_id != message.arg0) {
    // The TV may have closed the stream while the acknowledgement was on its way.
    Log(WireEntry::Kind::kEvent, "\"OKAY\" for no open stream");
    return;
  }
  if (!it->second.awaiting_okay) {
    Log(WireEntry::Kind::kHostError, "\"OKAY\" without an outstanding \"WRTE\"");
  }
  it->second.awaiting_okay = false;
}

bool StreamTable::OnClose(const Message& message, MessageWriter& writer) {
  auto it = streams_.find(message.arg1);
  if (it == streams_.end() || it->second.local_id != message.arg0) {
    Log(WireEntry::Kind::kEvent, "\"CLSE\" for no open stream");
    return true;
  }
  const uint32_t remote_id = it->first;
  const uint32_t local_id = it->second.local_id;
  streams_.erase(it);  // stops the service (a running shell command is killed)
  last_closed_ = {remote_id, local_id};
  // Android answers the host's close with its own.
  return writer.Send(kCommandClose, remote_id, local_id);
}

void StreamTable::Count(Stream& stream, size_t bytes) {
  stream.bytes_moved += bytes;
  const std::optional<uint64_t> limit = options_.faults.stall_after_bytes;
  if (limit && stream.aimed && !stalled_once_ && stream.bytes_moved >= *limit) {
    stalled_once_ = true;
    stall_due_ = true;
  }
}

bool StreamTable::TakeStall() {
  return std::exchange(stall_due_, false);
}

bool StreamTable::PumpOne(StreamMap::iterator& it, MessageWriter& writer, size_t payload_limit) {
  Stream& stream = it->second;
  while (!stream.awaiting_okay && !stall_due_) {
    if (stream.pending.empty()) {
      const StreamService::Output output = stream.service->Pull(payload_limit, &stream.pending);
      if (output == StreamService::Output::kWait) break;
      if (output == StreamService::Output::kEnd && stream.pending.empty()) {
        const uint32_t remote_id = it->first;
        const uint32_t local_id = stream.local_id;
        it = streams_.erase(it);
        last_closed_ = {remote_id, local_id};
        return writer.Send(kCommandClose, remote_id, local_id);
      }
      continue;
    }
    const size_t count = std::min(payload_limit, stream.pending.size());
    const ByteSpan chunk(stream.pending.data(), count);
    if (!SendOn(stream, writer, kCommandWrite, it->first, stream.local_id, chunk)) return false;
    stream.pending.erase(stream.pending.begin(),
                         stream.pending.begin() + static_cast<ptrdiff_t>(count));
    stream.awaiting_okay = true;
    Count(stream, count);
  }
  ++it;
  return true;
}

bool StreamTable::Pump(MessageWriter& writer, size_t payload_limit) {
  for (auto it = streams_.begin(); it != streams_.end();) {
    if (!PumpOne(it, writer, payload_limit)) return false;
  }
  return true;
}

void StreamTable::AppendWaitFds(std::vector<pollfd>* fds) const {
  for (const auto& [remote_id, stream] : streams_) {
    const int fd = stream.service->wait_fd();
    if (!stream.awaiting_okay && stream.pending.empty() && fd >= 0) {
      fds->push_back({fd, POLLIN, 0});
    }
  }
}

}  // namespace tvsim
