#include "adb/sync_upload.h"

#include <array>
#include <ctime>

#include "adb/frame.h"
#include "adb/stream.h"
#include "adb/sync_message.h"
#include "platform/random.h"

namespace zentutv {
namespace {

constexpr char kUploadMode[] = ",33188";  // a regular file, mode 644
constexpr int kAnswerHeaderSeconds = 12;

std::string ProgressText(size_t percent) {
  return "正在把 APK 传到电视 · " + std::to_string(percent) + "%";
}

// Sends every chunk as its own "DATA" message; false at the first the TV did not take.
bool WriteChunks(TVLink& link, const StreamIds& ids, ByteSpan bytes,
                 const UploadProgress& progress) {
  size_t sent = 0;
  size_t reported = 0;
  while (sent < bytes.size()) {
    const ByteSpan chunk = bytes.subspan(sent, std::min(kUploadChunkBytes, bytes.size() - sent));
    if (!WriteStream(link, ids, SyncMessage("DATA", static_cast<uint32_t>(chunk.size()), chunk))) {
      return false;
    }
    sent += chunk.size();
    const size_t percent = sent * 100 / bytes.size();
    if (percent >= reported + 20 || percent == 100) {
      reported = percent;
      if (progress) progress(ProgressText(percent));
    }
  }
  return true;
}

// Collects the TV's answer: "WRTE"s of 1 to 4096 bytes on this stream, each acknowledged,
// until 8 bytes are in. None on anything else.
std::optional<Bytes> CollectAnswer(TVLink& link, const StreamIds& ids) {
  Bytes answer;
  while (answer.size() < kSyncHeaderSize) {
    FrameHeader header;
    std::optional<Bytes> payload = ReceiveFrame(link, &header, kAnswerHeaderSeconds);
    if (!payload || header.command != kCommandWRTE || header.arg0 != ids.remote ||
        header.arg1 != ids.local || payload->empty() || payload->size() > kMaxUploadAnswerPayload) {
      return std::nullopt;
    }
    if (!SendFrame(link, kCommandOKAY, ids.local, ids.remote)) return std::nullopt;
    answer.insert(answer.end(), payload->begin(), payload->end());
  }
  return answer;
}

bool CloseAndFail(TVLink& link, const StreamIds& ids) {
  CloseStream(link, ids);
  return false;
}

}  // namespace

std::optional<std::string> CreateRemotePath() {
  std::array<uint8_t, 8> random{};
  if (!RandomBytes(random)) return std::nullopt;
  return "/data/local/tmp/zentutv-install-" + HexEncode(random) + ".apk";
}

bool UploadAPK(TVLink& link, ByteSpan bytes, const std::string& path,
               const UploadProgress& progress) {
  StreamIds ids;
  if (!OpenStream(link, &ids, "sync:")) return false;
  const std::string spec = path + kUploadMode;
  if (!WriteStream(link, ids,
                   SyncMessage("SEND", static_cast<uint32_t>(spec.size()), AsBytes(spec)))) {
    return CloseAndFail(link, ids);
  }
  if (!WriteChunks(link, ids, bytes, progress)) return CloseAndFail(link, ids);
  const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
  if (!WriteStream(link, ids, SyncMessage("DONE", now))) return CloseAndFail(link, ids);
  const std::optional<Bytes> answer = CollectAnswer(link, ids);
  if (!answer) return CloseAndFail(link, ids);
  const bool stored = UploadAnswerStored(*answer);
  return CloseStream(link, ids) && stored;
}

}  // namespace zentutv
