#include "tools/tvsim/adbd/sync_service.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <utility>

namespace tvsim {

using zentutv::ByteCursor;
using zentutv::Bytes;
using zentutv::ByteSpan;

namespace {

constexpr uint32_t kMaxPath = 1024;
constexpr uint32_t kMaxData = 64 * 1024;
// Payload piece sizes under --sync-recut, taken in turn: odd, and never on a message bound.
constexpr size_t kRecutPieces[] = {1, 7, 4093, 255, 33};

uint32_t Id(std::string_view letters) {
  return uint32_t{static_cast<uint8_t>(letters[0])} |
         uint32_t{static_cast<uint8_t>(letters[1])} << 8 |
         uint32_t{static_cast<uint8_t>(letters[2])} << 16 |
         uint32_t{static_cast<uint8_t>(letters[3])} << 24;
}

std::string ErrnoText(const std::string& what) {
  return what + ": " + strerror(errno);
}

std::optional<uint32_t> ParseMode(std::string_view text) {
  uint32_t mode = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), mode);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return mode;
}

}  // namespace

SyncService::SyncService(const Device& device, const Faults& faults, WireLog& log, int connection)
    : device_(device), faults_(faults), log_(log), connection_(connection) {}

SyncService::~SyncService() {
  if (state_ == State::kUpload || state_ == State::kDiscardUpload) AbandonUpload();
}

void SyncService::HostError(const std::string& text) {
  log_.Note(WireEntry::Kind::kHostError, connection_, text);
}

void SyncService::Reply(std::string_view id, uint32_t value, ByteSpan payload) {
  Bytes message;
  zentutv::AppendU32LE(message, Id(id));
  zentutv::AppendU32LE(message, value);
  message.insert(message.end(), payload.begin(), payload.end());
  const bool after_data = std::exchange(last_reply_data_, id == "DATA");
  if (faults_.recut_sync) {
    QueueRecut(std::move(message), id == "DONE" && after_data);
  } else {
    out_.insert(out_.end(), message.begin(), message.end());
  }
}

// Cuts `message` into pieces: its header alone, as 3 + 5 bytes, or joined to the first
// payload piece, in turn; a "DONE" ending a pull rides with the last piece of the "DATA".
void SyncService::QueueRecut(Bytes message, bool with_previous) {
  if (with_previous && !pieces_.empty()) {
    pieces_.back().insert(pieces_.back().end(), message.begin(), message.end());
    return;
  }
  ByteSpan rest(message);
  auto take = [&](size_t count) {
    const ByteSpan piece = rest.first(std::min(count, rest.size()));
    pieces_.emplace_back(piece.begin(), piece.end());
    rest = rest.subspan(piece.size());
  };
  auto next_piece = [&] { return kRecutPieces[recut_pieces_++ % std::size(kRecutPieces)]; };
  switch (recut_messages_++ % 3) {
    case 0:
      take(8);
      break;
    case 1:
      take(3);
      take(5);
      break;
    default:
      take(8 + next_piece());
      break;
  }
  while (!rest.empty()) take(next_piece());
}

// One piece per "WRTE"; a pull reads ahead a chunk so that its "DONE" finds a piece to join.
StreamService::Output SyncService::PullPiece(Bytes* out) {
  while (state_ == State::kDownload && pieces_.size() < 2) PullDownloadChunk();
  if (pieces_.empty()) return state_ == State::kClosing ? Output::kEnd : Output::kWait;
  out->insert(out->end(), pieces_.front().begin(), pieces_.front().end());
  pieces_.pop_front();
  return Output::kData;
}

void SyncService::Fail(const std::string& reason) {
  Reply("FAIL", static_cast<uint32_t>(reason.size()), zentutv::AsBytes(reason));
}

void SyncService::FailAndClose(const std::string& reason) {
  Fail(reason);
  if (state_ == State::kUpload) AbandonUpload();
  file_.reset();
  state_ = State::kClosing;
}

void SyncService::Receive(ByteSpan data) {
  in_.insert(in_.end(), data.begin(), data.end());
  Process();
}

void SyncService::Process() {
  while (state_ == State::kRequests || state_ == State::kUpload ||
         state_ == State::kDiscardUpload) {
    ByteCursor cursor(in_);
    const Step step = state_ == State::kRequests ? TakeRequest(cursor) : TakeUploadMessage(cursor);
    if (step == Step::kIncomplete) return;
    in_.erase(in_.begin(), in_.end() - static_cast<ptrdiff_t>(cursor.remaining()));
  }
}

SyncService::Step SyncService::TakeRequest(ByteCursor& cursor) {
  uint32_t id = 0;
  uint32_t length = 0;
  if (!cursor.ReadU32LE(&id) || !cursor.ReadU32LE(&length)) return Step::kIncomplete;
  if (id == Id("QUIT")) {
    state_ = State::kClosing;
    return Step::kTaken;
  }
  if (id != Id("STAT") && id != Id("LIST") && id != Id("SEND") && id != Id("RECV")) {
    HostError("sync request " + CommandName(id));
    FailAndClose("unknown command " + CommandName(id));
    return Step::kTaken;
  }
  if (length > kMaxPath) {
    HostError("sync path of " + std::to_string(length) + " bytes");
    FailAndClose("path too long");
    return Step::kTaken;
  }
  ByteSpan path;
  if (!cursor.ReadBytes(length, &path)) return Step::kIncomplete;
  const std::string text(zentutv::AsText(path));
  if (id == Id("STAT")) Stat(text);
  if (id == Id("LIST")) List(text);
  if (id == Id("SEND")) StartUpload(text);
  if (id == Id("RECV")) StartDownload(text);
  return Step::kTaken;
}

void SyncService::Stat(const std::string& tv_path) {
  struct stat info {};
  const std::optional<std::filesystem::path> path = device_.HostPath(tv_path);
  if (!path || lstat(path->c_str(), &info) != 0) info = {};  // a missing path has mode 0
  Bytes rest;
  zentutv::AppendU32LE(rest, static_cast<uint32_t>(info.st_size));
  zentutv::AppendU32LE(rest, static_cast<uint32_t>(info.st_mtime));
  Reply("STAT", info.st_mode, rest);
}

void SyncService::List(const std::string& tv_path) {
  const std::optional<std::filesystem::path> path = device_.HostPath(tv_path);
  DIR* directory = path ? opendir(path->c_str()) : nullptr;
  while (dirent* entry = directory ? readdir(directory) : nullptr) {
    struct stat info {};
    if (fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::string_view name = entry->d_name;
    Bytes rest;
    zentutv::AppendU32LE(rest, static_cast<uint32_t>(info.st_size));
    zentutv::AppendU32LE(rest, static_cast<uint32_t>(info.st_mtime));
    zentutv::AppendU32LE(rest, static_cast<uint32_t>(name.size()));
    rest.insert(rest.end(), name.begin(), name.end());
    Reply("DENT", info.st_mode, rest);
  }
  if (directory) closedir(directory);
  Reply("DONE", 0, Bytes(12, 0));
}

void SyncService::StartUpload(const std::string& spec) {
  const size_t comma = spec.rfind(',');
  if (comma == std::string::npos) {
    HostError("SEND without \",mode\"");
    FailAndClose("missing , in SEND");
    return;
  }
  const std::optional<uint32_t> mode = ParseMode(std::string_view(spec).substr(comma + 1));
  if (!mode) {
    HostError("SEND with a bad mode");
    FailAndClose("bad mode");
    return;
  }
  state_ = State::kUpload;
  if (S_ISLNK(*mode)) {
    Fail("symbolic links are not supported");
    state_ = State::kDiscardUpload;
    return;
  }
  const std::optional<std::filesystem::path> path = device_.HostPath(spec.substr(0, comma));
  if (!path) {
    Fail("couldn't create file: Permission denied");
    state_ = State::kDiscardUpload;
    return;
  }
  std::error_code ignored;
  std::filesystem::create_directories(path->parent_path(), ignored);
  upload_path_ = *path;
  upload_mode_ = static_cast<mode_t>(*mode & 07777);
  file_.reset(open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!file_.valid()) {
    Fail(ErrnoText("couldn't create file"));
    state_ = State::kDiscardUpload;
  }
}

SyncService::Step SyncService::TakeUploadMessage(ByteCursor& cursor) {
  uint32_t id = 0;
  uint32_t value = 0;
  if (!cursor.ReadU32LE(&id) || !cursor.ReadU32LE(&value)) return Step::kIncomplete;
  if (id == Id("DONE")) {
    if (state_ == State::kUpload) {
      FinishUpload(value);
    } else {
      state_ = State::kClosing;  // the "FAIL" went out already
    }
    return Step::kTaken;
  }
  if (id != Id("DATA")) {
    HostError("upload message " + CommandName(id));
    FailAndClose("invalid data message");
    return Step::kTaken;
  }
  if (value > kMaxData) {
    HostError("DATA of " + std::to_string(value) + " bytes");
    FailAndClose("oversize data message");
    return Step::kTaken;
  }
  ByteSpan data;
  if (!cursor.ReadBytes(value, &data)) return Step::kIncomplete;
  if (state_ == State::kUpload) {
    while (!data.empty()) {
      const ssize_t written = write(file_.get(), data.data(), data.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        Fail(ErrnoText("write failed"));
        AbandonUpload();
        state_ = State::kDiscardUpload;
        break;
      }
      data = data.subspan(static_cast<size_t>(written));
    }
  }
  return Step::kTaken;
}

void SyncService::FinishUpload(uint32_t mtime) {
  if (faults_.fail_sync_send) {
    log_.Note(WireEntry::Kind::kFault, connection_, "upload answered with \"FAIL\"");
    FailAndClose("write failed: No space left on device");
    return;
  }
  const timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
  const bool stored = fchmod(file_.get(), upload_mode_) == 0 && futimens(file_.get(), times) == 0 &&
                      close(file_.release()) == 0;
  if (!stored) {
    FailAndClose(ErrnoText("close failed"));
    return;
  }
  upload_path_.clear();  // stored: no longer a partial upload to drop
  RunAfterUpload();
  state_ = State::kRequests;
  Reply("OKAY", 0);
}

void SyncService::RunAfterUpload() {
  const std::string& command = faults_.after_upload_command;
  if (command.empty()) return;
  std::string error;
  const std::optional<std::string> output =
      device_.RunCommand(command, std::chrono::seconds(60), &error);
  log_.Note(WireEntry::Kind::kFault, connection_,
            "after the upload: " + command + (output ? " -> " + *output : " failed: " + error));
}

void SyncService::AbandonUpload() {
  file_.reset();
  if (upload_path_.empty()) return;
  if (faults_.keep_partial_uploads) {
    log_.Note(WireEntry::Kind::kFault, connection_, "partial upload kept");
  } else {
    unlink(upload_path_.c_str());
  }
  upload_path_.clear();
}

void SyncService::StartDownload(const std::string& tv_path) {
  if (faults_.fail_sync_recv) {
    log_.Note(WireEntry::Kind::kFault, connection_, "download answered with \"FAIL\"");
    FailAndClose("open failed: Permission denied");
    return;
  }
  const std::optional<std::filesystem::path> path = device_.HostPath(tv_path);
  if (!path) {
    FailAndClose("open failed: Permission denied");
    return;
  }
  file_.reset(open(path->c_str(), O_RDONLY | O_CLOEXEC));
  if (!file_.valid()) {
    FailAndClose(ErrnoText("open failed"));
    return;
  }
  state_ = State::kDownload;
}

void SyncService::PullDownloadChunk() {
  Bytes chunk(kMaxData);
  ssize_t count;
  do {
    count = read(file_.get(), chunk.data(), chunk.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    FailAndClose(ErrnoText("read failed"));
    return;
  }
  if (count == 0) {
    file_.reset();
    Reply("DONE", 0);
    state_ = State::kRequests;
    Process();  // requests the host sent before the file ended
    return;
  }
  chunk.resize(static_cast<size_t>(count));
  Reply("DATA", static_cast<uint32_t>(count), chunk);
}

StreamService::Output SyncService::Pull(size_t /*hint*/, Bytes* out) {
  if (faults_.recut_sync) return PullPiece(out);
  if (out_.empty() && state_ == State::kDownload) PullDownloadChunk();
  if (!out_.empty()) {
    out->insert(out->end(), out_.begin(), out_.end());
    out_.clear();
    return Output::kData;
  }
  return state_ == State::kClosing ? Output::kEnd : Output::kWait;
}

}  // namespace tvsim
