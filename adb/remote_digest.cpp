#include "adb/remote_digest.h"

#include "adb/digest_line.h"
#include "adb/frame.h"
#include "adb/shell_query.h"
#include "adb/stream.h"
#include "adb/sync_message.h"
#include "platform/clock.h"
#include "platform/sha256.h"

namespace zentutv {
namespace {

constexpr const char* kDigestTools[] = {"sha256sum", "toybox sha256sum"};
constexpr int kDigestQuerySeconds = 10;
constexpr size_t kDigestQueryBytes = 1024;
constexpr int64_t kPullMillis = 30000;
constexpr int kPullMessageSeconds = 6;
// As for a picked or downloaded APK: fewer bytes than a ZIP header, or more than 32 MiB, is
// no package to hash.
constexpr size_t kPulledMinBytes = 4;
constexpr size_t kPulledMaxBytes = 33554432;

// Receives the pull stream until the file is complete; none on any failure. The caller
// closes the stream.
std::optional<Bytes> ReceiveFile(TVLink& link, const StreamIds& ids) {
  const int64_t deadline = MonotonicMillis() + kPullMillis;
  Bytes received;
  Bytes file;
  for (;;) {
    const int64_t now = MonotonicMillis();
    if (now < 0 || now >= deadline) return std::nullopt;
    FrameHeader header;
    std::optional<Bytes> payload = ReceiveFrame(link, &header, kPullMessageSeconds);
    if (!payload || header.command != kCommandWRTE || header.arg0 != ids.remote ||
        header.arg1 != ids.local || payload->empty()) {
      return std::nullopt;
    }
    if (!SendFrame(link, kCommandOKAY, ids.local, ids.remote)) return std::nullopt;
    received.insert(received.end(), payload->begin(), payload->end());
    switch (ParsePullStream(received, file)) {
      case PullProgress::kComplete:
        return file;
      case PullProgress::kError:
        return std::nullopt;
      case PullProgress::kNeedMore:
        break;
    }
  }
}

std::optional<std::string> PulledDigest(TVLink& link, const std::string& path) {
  StreamIds ids;
  if (!OpenStream(link, &ids, "sync:")) return std::nullopt;
  if (!WriteStream(link, ids,
                   SyncMessage("RECV", static_cast<uint32_t>(path.size()), AsBytes(path)))) {
    CloseStream(link, ids);
    return std::nullopt;
  }
  std::optional<Bytes> file = ReceiveFile(link, ids);
  CloseStream(link, ids);
  if (!file || file->size() < kPulledMinBytes || file->size() > kPulledMaxBytes) {
    return std::nullopt;
  }
  return SHA256Hex(*file);
}

}  // namespace

std::optional<std::string> ReadGuardAPKDigest(TVLink& link, const std::string& path) {
  if (!QuotablePath(path)) return std::nullopt;
  for (const char* tool : kDigestTools) {
    const std::string command = std::string(tool) + " '" + path + "'";
    std::optional<std::string> digest = DigestFromToolLine(
        SuccessfulQuery(link, command, kDigestQuerySeconds, kDigestQueryBytes), path);
    if (digest) return digest;
  }
  return std::nullopt;
}

std::optional<std::string> InstallDigest(TVLink& link, const std::string& path) {
  if (!QuotablePath(path)) return std::nullopt;
  if (std::optional<std::string> digest = ReadGuardAPKDigest(link, path)) return digest;
  return PulledDigest(link, path);
}

}  // namespace zentutv
