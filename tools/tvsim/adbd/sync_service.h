#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>

#include "platform/bytes.h"
#include "platform/cursor.h"
#include "platform/unique_fd.h"
#include "tools/tvsim/adbd/device.h"
#include "tools/tvsim/adbd/options.h"
#include "tools/tvsim/adbd/stream_service.h"
#include "tools/tvsim/adbd/wire_log.h"

namespace tvsim {

// "sync:", ADB's file service, on the TV's root: STAT, LIST, SEND (then DATA... DONE), RECV
// and QUIT. Requests may be cut across the host's messages anywhere. After a "FAIL", or after
// QUIT, the stream closes, as Android's adbd does. Owned by the connection thread.
class SyncService : public StreamService {
 public:
  SyncService(const Device& device, const Faults& faults, WireLog& log, int connection);
  ~SyncService() override;

  void Receive(zentutv::ByteSpan data) override;
  Output Pull(size_t hint, zentutv::Bytes* out) override;

 private:
  enum class State { kRequests, kUpload, kDiscardUpload, kDownload, kClosing };
  enum class Step { kIncomplete, kTaken };

  void Process();
  Step TakeRequest(zentutv::ByteCursor& cursor);
  Step TakeUploadMessage(zentutv::ByteCursor& cursor);
  void Stat(const std::string& tv_path);
  void List(const std::string& tv_path);
  void StartUpload(const std::string& spec);
  void FinishUpload(uint32_t mtime);
  // The TV changes while the host still waits for the upload's "OKAY" (--after-upload).
  void RunAfterUpload();
  void StartDownload(const std::string& tv_path);
  void PullDownloadChunk();
  void AbandonUpload();

  void Reply(std::string_view id, uint32_t value, zentutv::ByteSpan payload = {});
  void QueueRecut(zentutv::Bytes message, bool with_previous);
  Output PullPiece(zentutv::Bytes* out);
  void Fail(const std::string& reason);
  void FailAndClose(const std::string& reason);
  void HostError(const std::string& text);

  const Device& device_;
  const Faults& faults_;
  WireLog& log_;
  const int connection_;
  State state_ = State::kRequests;
  zentutv::Bytes in_;   // host bytes not yet taken
  zentutv::Bytes out_;  // replies not yet pulled
  // With --sync-recut: replies not yet pulled, one "WRTE" payload each.
  std::deque<zentutv::Bytes> pieces_;
  size_t recut_messages_ = 1;  // picks how the next header is cut; the first goes as 3 + 5
  size_t recut_pieces_ = 0;    // picks the size of the next payload piece
  bool last_reply_data_ = false;
  zentutv::UniqueFd file_;
  std::filesystem::path upload_path_;
  mode_t upload_mode_ = 0644;
};

}  // namespace tvsim
