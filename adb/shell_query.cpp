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
constexpr char kStatusSuffix[] = "; result=$?; printf '\\nZENTUTV_QUERY_STATUS=%s\\n' \"$result\"";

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
    std::optional<Bytes> payload = ReceiveFrame(link, &header, wait);
    if (!payload || header.arg0 != ids.remote || header.arg1 != ids.local) break;
    if (header.command == kCommandCLSE) {
      if (!IsWellFormedUTF8(output)) return std::nullopt;
      return std::string(output.begin(), output.end());
    }
    if (header.command != kCommandWRTE || output.size() + payload->size() > max_bytes) break;
    output.insert(output.end(), payload->begin(), payload->end());
    if (!SendFrame(link, kCommandOKAY, ids.local, ids.remote)) return std::nullopt;
  }
  CloseStream(link, ids);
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
