#include "tools/tvsim/adbd/wire_log.h"

#include <cstdio>

namespace tvsim {

std::string PayloadPreview(zentutv::ByteSpan payload) {
  constexpr size_t kLimit = 40;
  std::string out;
  for (size_t i = 0; i < payload.size() && i < kLimit; ++i) {
    const uint8_t byte = payload[i];
    if (byte == '\n') {
      out += "\\n";
    } else if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out.push_back(static_cast<char>(byte));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  if (payload.size() > kLimit) out += "...";
  return out;
}

std::string FormatEntry(const WireEntry& entry) {
  const std::string prefix = "[" + std::to_string(entry.connection) + "] ";
  switch (entry.kind) {
    case WireEntry::Kind::kReceived:
    case WireEntry::Kind::kSent: {
      char line[96];
      std::snprintf(line, sizeof line, "%s %s 0x%x 0x%x len=%u",
                    entry.kind == WireEntry::Kind::kReceived ? "recv" : "send",
                    CommandName(entry.command).c_str(), entry.arg0, entry.arg1, entry.data_length);
      std::string out = prefix + line;
      if (!entry.preview.empty()) out += " '" + entry.preview + "'";
      return out;
    }
    case WireEntry::Kind::kEvent:
      return prefix + entry.text;
    case WireEntry::Kind::kFault:
      return prefix + "fault: " + entry.text;
    case WireEntry::Kind::kHostError:
      return prefix + "host error: " + entry.text;
  }
  return prefix + entry.text;
}

void WireLog::Add(WireEntry entry) {
  std::lock_guard lock(mutex_);
  if (echo_) std::fprintf(stderr, "tvsim %s\n", FormatEntry(entry).c_str());
  entries_.push_back(std::move(entry));
  changed_.notify_all();
}

void WireLog::Note(WireEntry::Kind kind, int connection, std::string text) {
  WireEntry entry;
  entry.kind = kind;
  entry.connection = connection;
  entry.text = std::move(text);
  Add(std::move(entry));
}

void WireLog::Message(WireEntry::Kind kind, int connection, const MessageHeader& header,
                      zentutv::ByteSpan payload) {
  WireEntry entry;
  entry.kind = kind;
  entry.connection = connection;
  entry.command = header.command;
  entry.arg0 = header.arg0;
  entry.arg1 = header.arg1;
  entry.data_length = header.data_length;
  entry.preview = PayloadPreview(payload);
  // Tests read whole commands, which the preview cuts short.
  if (kind == WireEntry::Kind::kReceived && header.command == kCommandOpen) {
    entry.text.assign(payload.begin(), payload.end());
    while (!entry.text.empty() && entry.text.back() == '\0') entry.text.pop_back();
  }
  Add(std::move(entry));
}

std::vector<WireEntry> WireLog::Snapshot() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

bool WireLog::WaitFor(const std::function<bool(const std::vector<WireEntry>&)>& done,
                      std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return done(entries_); });
}

}  // namespace tvsim
