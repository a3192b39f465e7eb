// The parsers of the TV's sync replies, fed in payloads cut where the fuzzer chooses. The
// first byte picks the parser; then each piece is a length byte and that many bytes.
// A pull must end the same, with the same file, as one parse of all the bytes it consumed.

#include <cstdint>
#include <cstring>

#include "adb/sync_message.h"
#include "platform/cursor.h"

using namespace zentutv;

namespace {

void FuzzPull(ByteCursor& input) {
  Bytes received;
  Bytes file;
  Bytes consumed;
  PullProgress progress = PullProgress::kNeedMore;
  uint8_t length = 0;
  ByteSpan piece;
  while (progress == PullProgress::kNeedMore && input.ReadU8(&length) &&
         input.ReadBytes(length == 0 ? 1 : length, &piece)) {
    received.insert(received.end(), piece.begin(), piece.end());
    consumed.insert(consumed.end(), piece.begin(), piece.end());
    progress = ParsePullStream(received, file);
    if (file.size() > kMaxPulledFileBytes) __builtin_trap();
    if (progress == PullProgress::kNeedMore &&
        received.size() >= kSyncHeaderSize + kMaxPulledChunkBytes) {
      __builtin_trap();  // a whole message stayed unparsed
    }
  }
  Bytes whole_received = consumed;
  Bytes whole_file;
  const PullProgress whole = ParsePullStream(whole_received, whole_file);
  if (whole != progress || whole_file != file) __builtin_trap();
}

void FuzzUploadAnswer(ByteCursor& input) {
  Bytes answer;
  uint8_t length = 0;
  ByteSpan piece;
  while (answer.size() < kSyncHeaderSize && input.ReadU8(&length) &&
         input.ReadBytes(length == 0 ? 1 : length, &piece)) {
    answer.insert(answer.end(), piece.begin(), piece.end());
  }
  static const uint8_t kStored[] = {'O', 'K', 'A', 'Y', 0, 0, 0, 0};
  const bool exact = answer.size() == sizeof kStored && memcmp(answer.data(), kStored, 8) == 0;
  if (UploadAnswerStored(answer) != exact) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteCursor input(ByteSpan(data, size));
  uint8_t mode = 0;
  if (!input.ReadU8(&mode)) return 0;
  if (mode % 2 == 0) {
    FuzzPull(input);
  } else {
    FuzzUploadAnswer(input);
  }
  return 0;
}
