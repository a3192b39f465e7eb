#include "adb/stream.h"

#include <algorithm>

#include "adb/frame.h"

namespace zentutv {
namespace {

constexpr int kMaxMessagesWhileOpening = 4;

// A message for a stream closed before: its "CLSE", or a "WRTE" the TV sent before our close
// of a transfer cut short reached it.
bool IsLateClose(const FrameHeader& header, uint32_t local_id) {
  return (header.command == kCommandCLSE || header.command == kCommandWRTE) && header.arg1 != 0 &&
         header.arg1 < local_id;
}

}  // namespace

bool OpenStream(TVLink& link, StreamIds* ids, std::string_view service) {
  const uint32_t local_id = ++link.lastLocalId;
  if (!SendFrame(link, kCommandOPEN, local_id, 0, CStringData(service))) return false;
  for (int i = 0; i < kMaxMessagesWhileOpening; ++i) {
    FrameHeader header;
    if (!ReceiveFrame(link, &header, kStreamReplySeconds)) return false;
    if (IsLateClose(header, local_id)) continue;
    if (header.command != kCommandOKAY || header.arg1 != local_id || header.arg0 == 0) {
      return false;
    }
    *ids = StreamIds{local_id, header.arg0};
    return true;
  }
  return false;
}

bool WriteStream(TVLink& link, const StreamIds& ids, ByteSpan bytes) {
  while (!bytes.empty()) {
    const ByteSpan chunk = bytes.first(std::min<size_t>(bytes.size(), link.maxPayload));
    if (!SendFrame(link, kCommandWRTE, ids.local, ids.remote, chunk)) return false;
    FrameHeader header;
    if (!ReceiveFrame(link, &header, kStreamReplySeconds)) return false;
    if (header.arg0 != ids.remote || header.arg1 != ids.local || header.command != kCommandOKAY) {
      return false;
    }
    bytes = bytes.subspan(chunk.size());
  }
  return true;
}

bool CloseStream(TVLink& link, const StreamIds& ids) {
  return SendFrame(link, kCommandCLSE, ids.local, ids.remote);
}

}  // namespace zentutv
