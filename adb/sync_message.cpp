#include "adb/sync_message.h"

#include "platform/cursor.h"

namespace zentutv {
namespace {

uint32_t IdValue(std::string_view id) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{static_cast<uint8_t>(id[i])} << (8 * i);
  return value;
}

const uint32_t kIdOKAY = IdValue("OKAY");
const uint32_t kIdDATA = IdValue("DATA");
const uint32_t kIdDONE = IdValue("DONE");

enum class Step { kTaken, kIncomplete, kComplete, kError };

// One message from the front of `cursor`, advancing past it only when it is whole.
Step TakeMessage(ByteCursor& cursor, Bytes& file) {
  ByteCursor peek = cursor;
  uint32_t id = 0;
  uint32_t value = 0;
  if (!peek.ReadU32LE(&id) || !peek.ReadU32LE(&value)) return Step::kIncomplete;
  if (id == kIdDONE) {
    return value == 0 && peek.empty() ? Step::kComplete : Step::kError;
  }
  if (id != kIdDATA || value == 0 || value > kMaxPulledChunkBytes ||
      value > kMaxPulledFileBytes - file.size()) {
    return Step::kError;
  }
  ByteSpan chunk;
  if (!peek.ReadBytes(value, &chunk)) return Step::kIncomplete;
  file.insert(file.end(), chunk.begin(), chunk.end());
  cursor = peek;
  return Step::kTaken;
}

}  // namespace

Bytes SyncMessage(std::string_view id, uint32_t value, ByteSpan payload) {
  if (id.size() != 4) return {};
  Bytes message;
  message.reserve(kSyncHeaderSize + payload.size());
  AppendU32LE(message, IdValue(id));
  AppendU32LE(message, value);
  message.insert(message.end(), payload.begin(), payload.end());
  return message;
}

bool UploadAnswerStored(ByteSpan answer) {
  ByteCursor cursor(answer);
  uint32_t id = 0;
  uint32_t value = 0;
  return cursor.ReadU32LE(&id) && cursor.ReadU32LE(&value) && cursor.empty() && id == kIdOKAY &&
         value == 0;
}

PullProgress ParsePullStream(Bytes& received, Bytes& file) {
  ByteCursor cursor(received);
  Step step = Step::kTaken;
  while (step == Step::kTaken) step = TakeMessage(cursor, file);
  received.erase(received.begin(), received.end() - static_cast<ptrdiff_t>(cursor.remaining()));
  if (step == Step::kComplete) return PullProgress::kComplete;
  return step == Step::kError ? PullProgress::kError : PullProgress::kNeedMore;
}

}  // namespace zentutv
