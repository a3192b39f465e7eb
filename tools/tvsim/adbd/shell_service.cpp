#include "tools/tvsim/adbd/shell_service.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>

namespace tvsim {

using zentutv::Bytes;

ShellService::ShellService(ShellProcess process, const Faults& faults, bool aimed)
    : process_(std::move(process)), flood_left_(aimed ? faults.flood_bytes : 0) {
  if (faults.line_after_status_marker) trailer_.emplace();
}

StreamService::Output ShellService::Pull(size_t hint, Bytes* out) {
  if (flood_left_ > 0) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(flood_left_, hint));
    for (size_t i = 0; i < count; ++i, --flood_left_) {
      out->push_back(flood_left_ % 64 == 1 ? '\n' : 'x');  // lines of 64, the last one whole
    }
    return Output::kData;
  }
  std::string raw(hint, '\0');
  ssize_t count;
  do {
    count = read(process_.output_fd(), raw.data(), raw.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Output::kWait;
  if (count <= 0) return Output::kEnd;
  raw.resize(static_cast<size_t>(count));
  std::string text = process_.Translate(raw);
  if (trailer_) text = trailer_->Filter(text);
  out->insert(out->end(), text.begin(), text.end());
  return text.empty() ? Output::kWait : Output::kData;
}

}  // namespace tvsim
