#include "adb/shell_query.h"

#include <algorithm>
#include <ctime>

#include "adb/frame.h"
#include "adb/stream.h"
#include "platform/trim.h"
#include "platform/utf8.h"

namespace zentutv {
namespace {

constexpr char kStatusMarker[] = "ZENTUTV_QUERY_STATUS=";
// A stream closed at its time limit: how many messages of its own may still come before the
// TV's "CLSE", and how long the TV has for each.
constexpr int kMessagesBeforeCloseAnswer = 4;
constexpr int kCloseAnswerSeconds = kFrameTransferSeconds;
constexpr char kStatusSuffix[] = "; result=$?; printf '\\nZENTUTV_QUERY_STATUS=%s\\n' \"$result\"";

// A command past its time limit may be running on a TV that still answers, or the TV may have
// fallen silent. Closing the stream tells them apart: a TV that answers the close (or still
// sends on the stream) keeps the link; silence breaks it.
void CloseAtTimeLimit(TVLink& link, const StreamIds& ids) {
  if (!CloseStream(link, ids)) return;
  for (int i = 0; i < kMessagesBeforeCloseAnswer; ++i) {
    FrameHeader header;
    if (!ReceiveFrame(link, &header, kCloseAnswerSeconds)) return;
    const bool ours = header.arg0 == ids.remote && header.arg1 == ids.local;
    if (!ours || header.command != kCommandWRTE) return;
  }
}

std::nullopt_t CloseAndFail(TVLink& link, const StreamIds& ids) {
  CloseStream(link, ids);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FixedQuery(TVLink& link, const std::string& command, int seconds,
                                      size_t max_bytes) {
  StreamIds ids;
  if (!OpenStream(link, &ids, "shell:" + command)) return std::nullopt;
  const time_t deadline = std::time(nullptr) + seconds;
  Bytes output;
  for (time_t now = std::time(nullptr); now < deadline; now = std::time(nullptr)) {
    FrameHeader header;
    const int wait = static_cast<int>(std::max<time_t>(deadline - now, 1));
    std::optional<Bytes> payload = ReceiveFrame(link, &header, wait, Silence::kAllowed);
    if (!payload && !link.broken) continue;  // quiet until now; the loop checks the deadline
    if (!payload || header.arg0 != ids.remote || header.arg1 != ids.local) {
      return CloseAndFail(link, ids);
    }
    if (header.command == kCommandCLSE) {
      if (!IsWellFormedUTF8(output)) return std::nullopt;
      return std::string(output.begin(), output.end());
    }
    if (header.command != kCommandWRTE || output.size() + payload->size() > max_bytes) {
      return CloseAndFail(link, ids);
    }
    output.insert(output.end(), payload->begin(), payload->end());
    if (!SendFrame(link, kCommandOKAY, ids.local, ids.remote)) return std::nullopt;
  }
  CloseAtTimeLimit(link, ids);
  return std::nullopt;
}

std::optional<std::string> SuccessfulQuery(TVLink& link, const std::string& command, int seconds,
                                           size_t max_bytes) {
  std::optional<std::string> output = FixedQuery(link, command + kStatusSuffix, seconds, max_bytes);
  if (!output || output->empty()) return std::nullopt;
  std::erase(*output, '\r');
  const std::string marker_line = std::string("\n") + kStatusMarker;
  const size_t marker = output->rfind(marker_line);
  if (marker == std::string::npos) return std::nullopt;
  if (std::string_view(*output).substr(marker + marker_line.size()) != "0\n") return std::nullopt;
  return std::string(TrimBlanks(std::string_view(*output).substr(0, marker)));
}

}  // namespace zentutv
