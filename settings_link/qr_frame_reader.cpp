#include "settings_link/qr_frame_reader.h"

#include <mutex>
#include <optional>
#include <utility>

#include "settings_link/qr_decode.h"

namespace zentutv {

// Shared by the main thread and the queue's thread.
struct QRFrameReader::Shared {
  std::mutex mutex;  // guards `waiting` and `alive`
  std::optional<QImage> waiting;
  bool alive = true;  // read by delivery tasks on the main thread only after the lock
  Deliver deliver;    // called on the main thread only
};

QRFrameReader::QRFrameReader(Deliver deliver)
    : shared_(std::make_shared<Shared>()), queue_("app.zentutv.assistant.scan") {
  shared_->deliver = std::move(deliver);
}

QRFrameReader::~QRFrameReader() {
  std::lock_guard lock(shared_->mutex);
  shared_->alive = false;
  shared_->waiting.reset();
}

bool QRFrameReader::Submit(QImage frame) {
  {
    std::lock_guard lock(shared_->mutex);
    const bool task_pending = shared_->waiting.has_value();
    shared_->waiting = std::move(frame);
    if (task_pending) return true;  // the pending task picks up the newer frame
  }
  std::shared_ptr<Shared> shared = shared_;
  const bool added = queue_.Add([shared] {
    std::optional<QImage> frame;
    {
      std::lock_guard lock(shared->mutex);
      frame.swap(shared->waiting);
    }
    if (!frame) return;
    std::vector<std::string> texts = DecodeQRTexts(*frame);
    PostToMain([shared, texts = std::move(texts)]() mutable {
      {
        std::lock_guard lock(shared->mutex);
        if (!shared->alive) return;
      }
      shared->deliver(std::move(texts));
    });
  });
  if (!added) {
    std::lock_guard lock(shared_->mutex);
    shared_->waiting.reset();
  }
  return added;
}

}  // namespace zentutv
